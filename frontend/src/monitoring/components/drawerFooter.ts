// Secondary buttons on a drawer's footer, which sits on the dark sidebar ground.
export const FOOTER_OUTLINE_BUTTON = 'border-vel-gold/45 text-vel-gold enabled:hover:border-vel-gold enabled:hover:text-white';
