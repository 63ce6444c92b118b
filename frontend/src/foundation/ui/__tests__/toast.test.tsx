import { act, cleanup, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { Toaster } from '../Toaster';
import { toast, useToastStore } from '../toastStore';

const initialState = useToastStore.getState();

beforeEach(() => {
  vi.useFakeTimers();
  useToastStore.setState(initialState, true);
  render(<Toaster />);
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

function advance(ms: number) {
  act(() => {
    vi.advanceTimersByTime(ms);
  });
}

describe('toast', () => {
  it('starts hidden with the documented defaults', () => {
    expect(useToastStore.getState()).toMatchObject({
      visible: false,
      message: '',
      type: 'info',
      duration: 2800,
    });
    expect(screen.queryByRole('status')).toBeNull();
  });

  it('hides after 2800 ms, and a new message replaces the text and restarts the timer', () => {
    act(() => toast.success('Saved'));
    expect(screen.getByRole('status')).toHaveTextContent('Saved');
    advance(2000);

    act(() => toast.success('Saved again'));
    expect(screen.getAllByRole('status')).toHaveLength(1);
    expect(screen.getByRole('status')).toHaveTextContent('Saved again');
    advance(2799);
    expect(screen.getByRole('status')).toBeInTheDocument();
    advance(1);
    expect(screen.queryByRole('status')).toBeNull();
    expect(useToastStore.getState().visible).toBe(false);
  });

  it('does not extend the toast when the same message is shown again', () => {
    act(() => toast.info('Copied'));
    advance(2000);
    act(() => toast.info('Copied'));
    advance(800);
    expect(screen.queryByRole('status')).toBeNull();
  });

  it('restarts the timer when only the duration changes, and honours it', () => {
    act(() => toast.warning('Slow', 1000));
    advance(900);
    act(() => toast.warning('Slow', 5000));
    advance(4999);
    expect(screen.getByRole('status')).toHaveTextContent('Slow');
    advance(1);
    expect(screen.queryByRole('status')).toBeNull();
  });

  it('lives from when it is raised: one raised where no toaster is drawn never shows up later', () => {
    cleanup();
    act(() => toast.error('Update failed'));
    advance(2800);
    expect(useToastStore.getState().visible).toBe(false);
    render(<Toaster />);
    expect(screen.queryByRole('alert')).toBeNull();

    act(() => toast.error('Update failed'));
    expect(screen.getByRole('alert')).toHaveTextContent('Update failed');
  });

  it('announces errors as alerts, drawn at the end of the body, and hides on request', () => {
    act(() => toast.error('Failed'));
    const alert = screen.getByRole('alert');
    expect(alert).toHaveTextContent('Failed');
    expect(alert).toHaveAttribute('aria-live', 'polite');
    expect(alert.parentElement?.parentElement).toBe(document.body);
    act(() => toast.hide());
    expect(screen.queryByRole('alert')).toBeNull();

    act(() => toast.show('Plain'));
    expect(useToastStore.getState()).toMatchObject({ type: 'info', duration: 2800, visible: true });
  });
});
