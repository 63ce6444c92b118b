import { describe, expect, it } from 'vitest';
import { translate } from '../../../foundation/i18n/i18n';
import type { NotificationItem } from '../../api/notificationTypes';
import {
  alertReasonText,
  bylineOf,
  externalSourceLink,
  notificationDevelopmentsLink,
  notificationFeedbackStart,
  urgencyOf,
} from '../detailRules';
import { notificationItem } from '../../__tests__/notificationFixture';

const item = (fields: Partial<NotificationItem>) => notificationItem('n1', { title: 'T', monitorId: 'm1', monitorTitle: 'Grid', ...fields });

describe('urgencyOf', () => {
  it.each([
    [0.82, 82, '82%', 'bg-vel-danger'],
    [0.5, 50, '50%', 'bg-vel-warn'],
    [0.2, 20, '20%', 'bg-vel-accent'],
    [1.3, 100, '100%', 'bg-vel-danger'],
    [-0.4, 0, '0%', 'bg-vel-accent'],
    [0.745, 75, '75%', 'bg-vel-warn'],
  ])('score %s fills %s (%s) in %s', (score, percent, text, fill) => {
    expect(urgencyOf(score)).toMatchObject({ percent, text, fill });
  });

  it.each([[null], [undefined], ['0.8'], [Number.NaN], [Number.POSITIVE_INFINITY]])('draws no bar for %s', (score) => {
    expect(urgencyOf(score)).toBeNull();
  });
});

describe('alertReasonText', () => {
  it.each([
    ['keyword_hit', 'Keyword hit'],
    [' llm_wake ', 'AI judge instant alert'],
    ['semantic_high', 'monitors.alerts.reason.semantic_high'],
    ['constructor', 'monitors.alerts.reason.constructor'],
    ['__proto__', 'monitors.alerts.reason.__proto__'],
    ['a.b:c', 'monitors.alerts.reason.a.b:c'],
    ['{{role}}', 'monitors.alerts.reason.{{role}}'],
  ])('%j reads %j', (code, text) => {
    expect(alertReasonText(code, translate)).toBe(text);
  });

  it.each([[null], [''], ['   '], [42]])('gives no line for %j', (code) => {
    expect(alertReasonText(code, translate)).toBeNull();
  });
});

describe('externalSourceLink', () => {
  it.each([
    ['https://a.example/x', 'https://a.example/x'],
    ['  HTTPS://A.example/x  ', 'HTTPS://A.example/x'],
    ['Http://a.example', 'Http://a.example'],
    ['ftp://a.example/x', null],
    ['javascript:alert(1)', null],
    ['//a.example/x', null],
    ['/app/home', null],
    ['', null],
    [null, null],
  ])('%j → %j', (link, expected) => {
    expect(externalSourceLink(link)).toBe(expected);
  });
});

describe('bylineOf', () => {
  it.each([
    [{ sourceDisplayName: '', authorScreenName: 'abc' }, { name: '@abc', handle: null }],
    [{ sourceDisplayName: ' Grid Post ', authorScreenName: ' abc ' }, { name: 'Grid Post', handle: 'abc' }],
    [{ sourceDisplayName: 'Grid Post', authorScreenName: null }, { name: 'Grid Post', handle: null }],
    [{ sourceDisplayName: ' ', authorScreenName: '' }, null],
  ])('%j → %j', (fields, expected) => {
    expect(bylineOf(item(fields))).toEqual(expected);
  });
});

describe('links and the quality report', () => {
  it.each([
    ['', '/app/monitors/m%2F1/developments', { monitorId: 'm/1', subjectType: 'notification', sourceSurface: 'notification_detail', notificationId: 'n1' }],
    ['   ', '/app/monitors/m%2F1/developments', { monitorId: 'm/1', subjectType: 'notification', sourceSurface: 'notification_detail', notificationId: 'n1' }],
    [' a 1 ', '/app/monitors/m%2F1/developments?alertId=a%201', { monitorId: 'm/1', subjectType: 'notification', sourceSurface: 'notification_detail', notificationId: 'n1', alertId: 'a 1' }],
  ])('alert id %j', (alertId, link, start) => {
    const notification = item({ alertId, monitorId: 'm/1' });
    expect(notificationDevelopmentsLink(notification)).toBe(link);
    expect(notificationFeedbackStart(notification)).toStrictEqual(start);
  });
});
