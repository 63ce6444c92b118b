// Dragging the list pane's edge, or moving it with the arrow keys.
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, expect, it, vi } from 'vitest';
import { ResizeHandle } from '../ResizeHandle';

afterEach(cleanup);

function renderHandle() {
  const onResize = vi.fn();
  const onResizeEnd = vi.fn();
  render(<ResizeHandle label="Monitors" value={320} min={280} max={520} onResize={onResize} onResizeEnd={onResizeEnd} />);
  const handle = screen.getByRole('separator', { name: 'Monitors' });
  handle.setPointerCapture = vi.fn();
  handle.releasePointerCapture = vi.fn(() => {
    throw new Error('capture already lost');
  });
  return { handle, onResize, onResizeEnd };
}

it('reports each movement since the last one, captures the pointer and ends on release', () => {
  const { handle, onResize, onResizeEnd } = renderHandle();
  fireEvent.pointerMove(handle, { clientX: 50 });
  fireEvent.pointerDown(handle, { clientX: 100, pointerId: 7 });
  expect(handle.setPointerCapture).toHaveBeenCalledWith(7);
  fireEvent.pointerMove(handle, { clientX: 112 });
  fireEvent.pointerMove(handle, { clientX: 112 });
  fireEvent.pointerMove(handle, { clientX: 104 });
  fireEvent.pointerUp(handle, { clientX: 104, pointerId: 7 });
  fireEvent.pointerMove(handle, { clientX: 150 });
  expect(onResize.mock.calls).toEqual([[12], [-8]]);
  expect(handle.releasePointerCapture).toHaveBeenCalledWith(7);
  expect(onResizeEnd).toHaveBeenCalledTimes(1);
});

it('ends a drag without reporting its end when the window loses focus', () => {
  const { handle, onResize, onResizeEnd } = renderHandle();
  fireEvent.pointerDown(handle, { clientX: 100 });
  fireEvent.blur(window);
  fireEvent.pointerMove(handle, { clientX: 130 });
  fireEvent.pointerUp(handle, { clientX: 130 });
  expect(onResize).not.toHaveBeenCalled();
  expect(onResizeEnd).not.toHaveBeenCalled();
});

it('moves the edge a step per arrow key and tells its width and bounds', () => {
  const { handle, onResize, onResizeEnd } = renderHandle();
  expect(handle).toHaveAttribute('aria-valuenow', '320');
  expect(handle).toHaveAttribute('aria-valuemin', '280');
  expect(handle).toHaveAttribute('aria-valuemax', '520');
  fireEvent.keyDown(handle, { key: 'ArrowRight' });
  fireEvent.keyDown(handle, { key: 'ArrowLeft' });
  fireEvent.keyDown(handle, { key: 'ArrowUp' });
  expect(onResize.mock.calls).toEqual([[16], [-16]]);
  expect(onResizeEnd).toHaveBeenCalledTimes(2);
});
