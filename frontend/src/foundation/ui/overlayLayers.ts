/**
 * Stacking order of the page's overlays, lowest first. Each overlay is portalled to the end of the
 * document body and takes its layer from here, so a list opened inside a drawer still draws on top.
 */
export const OVERLAY_LAYER = {
  drawer: 'z-[100]',
  // The live notification alerts share the dialog's level; a dialog opened later still draws on top.
  alertStack: 'z-[110]',
  confirm: 'z-[110]',
  // The share preview and menu cover drawers and dialogs; their toasts still show above them.
  sharePreview: 'z-[115]',
  toast: 'z-[120]',
  palette: 'z-[130]',
  selectList: 'z-[140]',
  // The client update covers everything, open select lists included.
  clientUpdate: 'z-[150]',
} as const;

export type OverlayName = keyof typeof OVERLAY_LAYER;
