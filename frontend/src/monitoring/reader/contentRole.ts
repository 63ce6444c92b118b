// What kind of post an evidence item is, as a dictionary key.

export const CONTENT_ROLE_KEYS: Readonly<Record<string, string>> = {
  authored_text: 'feed.contentRole.authoredText',
  authored_with_link: 'feed.contentRole.authoredWithLink',
  shared_link: 'feed.contentRole.sharedLink',
  quote: 'feed.contentRole.quote',
  repost: 'feed.contentRole.repost',
  reply: 'feed.contentRole.reply',
  media_only: 'feed.contentRole.mediaOnly',
};

/** The key of a known role; undefined for an absent or unknown one. */
export function contentRoleKey(role: unknown): string | undefined {
  return typeof role === 'string' && Object.hasOwn(CONTENT_ROLE_KEYS, role) ? CONTENT_ROLE_KEYS[role] : undefined;
}
