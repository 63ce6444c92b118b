import { describe, expect, it } from 'vitest';
import type { NotificationItem } from '../../../notifications/api/notificationTypes';
import type { Development } from '../../api/monitorRecords';
import {
  buildBriefShareModel,
  buildDevelopmentShareModel,
  buildDevelopmentsShareModel,
  buildNotificationShareModel,
  cleanBriefParagraph,
  latestBeat,
  shareDateRange,
  shareSourcesOf,
} from '../shareBuilders';

const ZONE = 'Asia/Shanghai';

const notification = (fields: Partial<NotificationItem>): NotificationItem => ({
  id: 'n1',
  alertId: '',
  title: 'Plant fire halts output',
  body: '',
  monitorId: 'm1',
  monitorTitle: 'Battery supply',
  notificationKind: 'development',
  developmentEvent: 'created',
  createdAt: '2024-03-03T01:05:00Z',
  readAt: null,
  ...fields,
});

describe('buildNotificationShareModel', () => {
  it('fills the card from the notification, with the brand line, topic and time in the zone', () => {
    const model = buildNotificationShareModel(
      notification({ body: 'Line 2 stopped after a fire.', sourceDisplayName: ' Reuters ', sourceAvatarUrl: 'https://x/a.png' }),
      ZONE,
    );
    expect(model).toMatchObject({
      kind: 'notification',
      brand: 'Quorvel',
      footerTagline: 'Most of it has nothing to do with you',
      site: 'quorvel.app',
      kindLine: 'Notice',
      title: 'Plant fire halts output',
      topic: 'Topic · Battery supply',
      time: '2024/03/03 09:05',
      sources: [{ displayName: 'Reuters', avatarUrl: 'https://x/a.png' }],
      sourceTotal: 1,
      triggerExcerpt: 'Line 2 stopped after a fire.',
    });
    // The second line is the body, already shown as the trigger.
    expect(model.summary).toBeUndefined();
  });

  it.each([
    ['a body equal to the headline gives no trigger', { title: '', body: 'Only text' }, { title: 'Only text', triggerExcerpt: undefined }],
    ['an author screen name stands in for the source name', { sourceDisplayName: '  ', authorScreenName: ' ada ' }, { sources: [{ displayName: '@ada' }], sourceTotal: 1 }],
    ['no name and no screen name: no sources', { sourceDisplayName: null, authorScreenName: ' ' }, { sources: [], sourceTotal: 0 }],
    ['a blank monitor title: no topic', { monitorTitle: '  ' }, { topic: undefined }],
    ['no creation time: no time at all', { createdAt: '' }, { time: undefined }],
    ['an unreadable creation time: no time at all', { createdAt: 'soon' }, { time: undefined }],
  ])('%s', (_, fields, expected) => {
    expect(buildNotificationShareModel(notification(fields), ZONE)).toMatchObject(expected);
  });
});

const development = (fields: Partial<Development>): Development => ({ id: 'd1', ...fields });

describe('shareSourcesOf', () => {
  it.each([
    [
      'every preview, names trimmed',
      { sourcePreviews: [{ displayName: ' A ', avatarUrl: 'https://x/a' }, { avatarUrl: null }], primarySourceDisplayName: 'P' },
      [{ displayName: 'A', avatarUrl: 'https://x/a' }, { displayName: '' }],
    ],
    ['the primary source without previews', { sourcePreviews: [], primarySourceDisplayName: ' Primary ' }, [{ displayName: 'Primary' }]],
    ['a primary avatar alone', { primarySourceAvatarUrl: 'https://x/p' }, [{ displayName: '', avatarUrl: 'https://x/p' }]],
    ['neither', { primarySourceDisplayName: '  ' }, []],
  ])('%s', (_, fields, sources) => {
    expect(shareSourcesOf(development(fields))).toEqual(sources);
  });
});

describe('latestBeat', () => {
  it.each([
    ['no updates', undefined, undefined],
    [
      'the latest by time, an unreadable time counting as the earliest',
      [{ at: '2024-03-03T02:00:00Z', title: 'Later' }, { at: 'never', title: 'Undated' }, { at: '2024-03-03T01:00:00Z', title: 'Earlier' }],
      { time: '2024/03/03 10:00', title: 'Later' },
    ],
    ['a blank latest title gives none', [{ at: '2024-03-03T01:00:00Z', title: 'Old' }, { at: '2024-03-04T01:00:00Z', title: ' ' }], undefined],
  ])('%s', (_, updates, beat) => {
    expect(latestBeat(development({ updates }), ZONE)).toEqual(beat);
  });
});

describe('shareDateRange', () => {
  it.each([
    ['nothing usable', [undefined, '', 'later'], ''],
    ['two times on one day', ['2024-03-03T01:00:00Z', '2024-03-03T09:00:00Z'], '3/3'],
    ['across days, in order whatever the input order', ['2024-03-14T01:00:00Z', 'bad', '2024-03-03T01:00:00Z'], '3/3 – 3/14'],
    ['the day in the zone, not in UTC', ['2024-03-03T20:00:00Z'], '3/4'],
  ])('%s', (_, times, range) => {
    expect(shareDateRange(times, ZONE, 'en-US')).toBe(range);
  });
});

describe('buildDevelopmentShareModel', () => {
  it('carries title, summary, sources, evidence count and the latest beat', () => {
    const model = buildDevelopmentShareModel(
      development({
        title: ' Recall widens ',
        summary: ' ',
        occurredAt: '2024-03-03T01:05:00Z',
        createdAt: '2024-01-01T00:00:00Z',
        evidenceItemIds: ['a', 'b', 'c'],
        primarySourceDisplayName: 'Agency',
        updates: [{ at: '2024-03-04T01:00:00Z', title: 'Second plant' }],
      }),
      'Battery supply',
      ZONE,
    );
    expect(model).toMatchObject({
      kind: 'notification',
      kindLine: 'Development',
      title: 'Recall widens',
      summary: undefined,
      topic: 'Topic · Battery supply',
      time: '2024/03/03 09:05',
      sources: [{ displayName: 'Agency' }],
      sourceTotal: 1,
      evidenceCount: 3,
      beat: { time: '2024/03/04 09:00', title: 'Second plant' },
    });
  });

  it('gives "—" for a missing title and no time when none is known', () => {
    expect(buildDevelopmentShareModel(development({}), '', ZONE)).toMatchObject({ title: '—', time: undefined, evidenceCount: 0, topic: undefined });
  });
});

describe('buildDevelopmentsShareModel', () => {
  it('ranges over the developments and makes one row each, in the given order', () => {
    const model = buildDevelopmentsShareModel(
      '  ',
      [
        development({ title: 'B', timelineAt: '2024-03-14T01:00:00Z', sourcePreviews: [{ displayName: 'S1' }, { displayName: 'S2' }] }),
        development({ createdAt: '2024-03-03T01:00:00Z' }),
        development({ title: 'C' }),
      ],
      ZONE,
    );
    expect(model.kindLine).toMatch(/^Last 5 · \S+ – \S+$/);
    expect(model.title).toBe('Untitled monitor');
    expect(model.rows).toEqual([
      { time: '2024/03/14 09:00', headline: 'B', sourceName: 'S1', sources: [{ displayName: 'S1' }, { displayName: 'S2' }] },
      { time: '2024/03/03 09:00', headline: '—', sourceName: '—', sources: [] },
      { time: '—', headline: 'C', sourceName: '—', sources: [] },
    ]);
  });

  it('names the card plainly when no development has a time', () => {
    expect(buildDevelopmentsShareModel('Watch', [development({})], ZONE).kindLine).toBe('Last 5 developments');
  });
});

describe('buildBriefShareModel', () => {
  it.each([
    ['the completion day', { completedAt: '2024-03-03T01:00:00Z', windowLabel: 'ignored' }, /^Weekly brief · \S+$/],
    ['the window label when the completion time does not parse', { completedAt: 'x', windowLabel: ' last week ' }, /^Weekly brief · last week$/],
    ['the plain name without either', null, /^Weekly brief$/],
  ])('names its range from %s', (_, briefMeta, kindLine) => {
    const model = buildBriefShareModel('Watch', { briefMeta, weeklyBrief: ['One', '  ', '[[0123456789abcdef01234567]]'] }, ZONE);
    expect(model.kindLine).toMatch(kindLine);
    expect(model.paragraphs).toEqual(['One']);
  });

  it('makes a paragraph plain text', () => {
    expect(cleanBriefParagraph('**Output** fell [[0123456789abcdef01234567]] on 2024-03-03T01:05:09Z .')).toBe(
      'Output fell on 2024-03-03 01:05.',
    );
  });
});
