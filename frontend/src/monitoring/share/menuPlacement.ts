// Where the share menu's popover goes beside its button, kept inside the window.

export const MENU_GAP = 6;
export const MENU_MARGIN = 8;
export const MENU_MIN_WIDTH = 176;

export interface MenuAnchor {
  top: number;
  bottom: number;
  right: number;
}

export interface MenuPlacement {
  left: number;
  top: number;
  width: number;
}

/**
 * Right-aligned under the button; upwards when there is not room below and more above. However
 * small the window, the menu never starts above the top margin or left of the left one.
 */
export function placeShareMenu(
  anchor: MenuAnchor,
  menu: { width: number; height: number },
  viewport: { width: number; height: number },
): MenuPlacement {
  const width = Math.max(menu.width, MENU_MIN_WIDTH);
  const height = menu.height;
  const left = Math.max(MENU_MARGIN, Math.min(anchor.right - width, viewport.width - width - MENU_MARGIN));
  const roomBelow = viewport.height - anchor.bottom - MENU_GAP;
  const upwards = roomBelow < height + MENU_MARGIN && anchor.top > roomBelow;
  const top = upwards
    ? anchor.top - MENU_GAP - height
    : Math.min(anchor.bottom + MENU_GAP, viewport.height - height - MENU_MARGIN);
  return { left, top: Math.max(MENU_MARGIN, top), width };
}
