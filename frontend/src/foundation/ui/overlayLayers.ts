/**
 * Stacking order of the page's overlays, lowest first. Each overlay is portalled to the end of the
 * document body and takes its layer from here, so a list opened inside a drawer still draws on top.
 */
export const OVERLAY_LAYER = {
  drawer: 'z-[100]',
  // The live notification alerts share the dialog's level; a dialog opened later still draws on top.
  alertStack: 'z-[110]',
  confirm: 'z-[110]',
  selectList: 'z-[140]',
  // The share preview and menu cover every layer below, an open list included; the toasts that
  // report a copy or a save still show above them.
  sharePreview: 'z-[145]',
  toast: 'z-[148]',
  // The client update covers everything, open select lists included, but the palette.
  clientUpdate: 'z-[150]',
  // The palette opens over whatever is open, the client update included, and holds the keyboard
  // until Escape gives it back to the layer beneath.
  palette: 'z-[155]',
} as const;

export type OverlayName = keyof typeof OVERLAY_LAYER;
