// The creation and baseline tests that the monitor views share.
import { describe, expect, it } from 'vitest';
import {
  baselineEmptyHintKey,
  baselineEmptyTitleKey,
  createErrorKey,
  createPhase,
  createPhaseOfStep,
  isBriefComputing,
  isCatchingUp,
  isPastDescribe,
  isStillPreparing,
} from '../createModel';

describe('steps', () => {
  it.each([
    ['understand', false, 'plan'],
    ['describe', false, 'plan'],
    ['sources', true, 'bind'],
    ['bootstrap', true, 'baseline'],
    ['done', true, 'baseline'],
    [undefined, true, 'baseline'],
    ['rewriting', true, 'baseline'],
  ])('%s: past describe %s, phase %s', (step, past, phase) => {
    expect([isPastDescribe(step), createPhaseOfStep(step)]).toEqual([past, phase]);
  });
});

describe('codes to text keys', () => {
  it.each([
    [createErrorKey, 'topic_not_meaningful', 'monitors.topicNotMeaningful'],
    [createErrorKey, 'quota_exceeded', 'monitors.createFailed'],
    [createErrorKey, undefined, 'monitors.createFailed'],
    [createErrorKey, 'toString', 'monitors.createFailed'],
    [baselineEmptyTitleKey, 'limited', 'monitors.baseline.limited'],
    [baselineEmptyTitleKey, 'done', 'monitors.developments.empty'],
    [baselineEmptyHintKey, 'pending', 'monitors.baseline.catchingUp'],
    [baselineEmptyHintKey, 'empty', 'monitors.baseline.emptyHint'],
    [baselineEmptyHintKey, null, 'monitors.developments.emptyHint'],
  ])('%o of %j is %s', (map, code, key) => {
    expect(map(code)).toBe(key);
  });
});

describe('status tests', () => {
  it.each([
    [{ createStatus: 'failed' as const }, 'failed'],
    [{ createStatus: 'processing' as const }, 'creating'],
    [{}, 'ready'],
  ])('createPhase of %j is %s', (monitor, phase) => {
    expect(createPhase(monitor)).toBe(phase);
  });

  it.each([
    [null, true],
    [{ briefMeta: null }, true],
    [{ briefMeta: { runId: 'r1', completedAt: '' } }, true],
    [{ briefMeta: { completedAt: '2026-01-01T00:00:00Z' } }, true],
    [{ briefMeta: { runId: 'r1', completedAt: '2026-01-01T00:00:00Z' } }, false],
  ])('isBriefComputing of %j is %s', (intelligence, computing) => {
    expect(isBriefComputing(intelligence)).toBe(computing);
  });

  it.each([
    [{ createStatus: 'processing' }, true],
    [{ createStatus: 'ready', intelligenceReady: false }, true],
    [{ createStatus: 'ready' }, false],
    [{ createStatus: 'ready', intelligenceReady: null }, false],
  ])('isStillPreparing of %j is %s', (fields, preparing) => {
    expect(isStillPreparing(fields)).toBe(preparing);
  });

  it.each([
    ['pending', true],
    ['limited', true],
    ['empty', false],
    [undefined, false],
  ])('isCatchingUp of %j is %s', (status, catchingUp) => {
    expect(isCatchingUp(status)).toBe(catchingUp);
  });
});
