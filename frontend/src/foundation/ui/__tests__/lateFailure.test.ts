import { beforeAll, describe, expect, it } from 'vitest';
import { ApiError } from '../../api/apiEnvelope';
import { changeLocale } from '../../i18n/i18n';
import { lateFailureText, tellLateFailure } from '../lateFailure';
import { useToastStore } from '../toastStore';

beforeAll(async () => {
  await changeLocale('en');
});

describe('lateFailureText', () => {
  it.each([
    ['the action, the subject and the reason', { subject: 'Bitcoin ETF', error: new ApiError('Rate limited', 429) }, 'Save failed · Bitcoin ETF: Rate limited'],
    ['no subject', { error: new ApiError('Rate limited', 429) }, 'Save failed: Rate limited'],
    ['a blank subject', { subject: '  ', error: new ApiError('Rate limited', 429) }, 'Save failed: Rate limited'],
    ['a reason that only repeats the action', { subject: 'A', error: new ApiError('Save failed', 500) }, 'Save failed · A'],
    ['an error that is not the service’s', { subject: 'A', error: new TypeError('x is undefined') }, 'Save failed · A'],
    ['a service error without text', { error: new ApiError('', 0) }, 'Save failed'],
  ])('%s', (_case, failure, expected) => {
    expect(lateFailureText({ actionKey: 'common.saveFailed', ...failure })).toBe(expected);
  });

  it('keeps the subject and the reason as text', () => {
    const text = lateFailureText({ actionKey: 'common.saveFailed', subject: '{{action}}', error: new ApiError('<b>no</b>', 400) });
    expect(text).toBe('Save failed · {{action}}: <b>no</b>');
  });
});

describe('tellLateFailure', () => {
  it('raises an error toast', () => {
    tellLateFailure({ actionKey: 'monitors.deleteFailed', subject: 'Grid', error: new ApiError('Locked', 423) });
    expect(useToastStore.getState()).toMatchObject({ visible: true, type: 'error', message: 'Failed to delete · Grid: Locked' });
  });
});
