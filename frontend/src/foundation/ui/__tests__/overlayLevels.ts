// The overlay levels of `overlayLayers` as a style sheet, so that the test window, which applies no
// utility classes, draws the layers in the page's order and the stack reads their levels.
import { OVERLAY_LAYER } from '../overlayLayers';

export function installOverlayLevels(): () => void {
  const style = document.createElement('style');
  style.textContent = Object.values(OVERLAY_LAYER)
    .map((name) => {
      const level = /^z-\[(\d+)\]$/.exec(name)?.[1];
      if (!level) throw new Error(`not a level: ${name}`);
      return `.z-\\[${level}\\] { z-index: ${level}; }`;
    })
    .join('\n');
  document.head.append(style);
  return () => style.remove();
}
