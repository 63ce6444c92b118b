// Text keys that the monitoring views keep in tables or choose at run time exist in every
// dictionary; the dictionaries' own check only sees keys written as literal calls.
import { readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { expect, it } from 'vitest';
import { SUPPORTED_LOCALES } from '../../foundation/i18n/locales';
import {
  BASELINE_EMPTY_HINT_KEYS,
  BASELINE_EMPTY_TITLE_KEYS,
  CREATE_ERROR_KEYS,
  CREATE_HINT_KEYS,
  CREATE_PHASE_HINT_KEYS,
  CREATE_PHASE_LABEL_KEYS,
  CREATE_STEP_LABEL_KEYS,
} from '../create/createModel';
import { FEEDBACK_CATEGORY_KEYS } from '../feedback/feedbackRules';
import { DECISION_ACTION_KEYS, DECISION_FILTER_KEYS, GATE_REASON_KEYS, GATE_STAGE_KEYS } from '../intel/intelRules';
import { CHANGE_TYPE_STYLES } from '../overview/ChangeTypeCard';
import { CONTENT_ROLE_KEYS } from '../reader/contentRole';
import { SENSITIVITY_PRESETS, SENSITIVITY_SAMPLES, SETTINGS_HELP_TEXT_KEYS, TOPIC_TAG_LISTS } from '../settings/settingsRules';
import { STAGE_KEYS } from '../timeline/developmentTimes';

const locales = resolve(dirname(fileURLToPath(import.meta.url)), '../../../locales');

const chosenAtRunTime = [
  'monitors.createFailed',
  'monitors.createProgress.title',
  'monitors.createProgress.done',
  'monitors.creating',
  'monitors.create',
  'monitors.initializingIntel',
  'monitors.briefCatchingUp',
  'monitors.baseline.catchingUp',
  'monitors.developments.empty',
  'monitors.developments.emptyHint',
  'common.loading',
  'home.noMonitors',
  'common.delete',
  'common.deleting',
  'monitors.deleteConfirm',
  'monitors.deleteFailed',
  'monitors.official.unsubscribe',
  'monitors.official.unsubscribeConfirm',
  'monitors.official.unsubscribeFailed',
  'monitors.official.subscribe',
  'monitors.official.subscribeFailed',
  'monitors.official.badge',
];

/** Tables whose values are text keys. */
const tables: ReadonlyArray<Readonly<Record<string, string>>> = [
  CREATE_STEP_LABEL_KEYS,
  CREATE_PHASE_LABEL_KEYS,
  CREATE_PHASE_HINT_KEYS,
  CREATE_HINT_KEYS,
  CREATE_ERROR_KEYS,
  BASELINE_EMPTY_TITLE_KEYS,
  BASELINE_EMPTY_HINT_KEYS,
  CONTENT_ROLE_KEYS,
  FEEDBACK_CATEGORY_KEYS,
  STAGE_KEYS,
  GATE_REASON_KEYS,
  GATE_STAGE_KEYS,
  DECISION_FILTER_KEYS,
  DECISION_ACTION_KEYS,
];

const keys = [
  ...tables.flatMap((table) => Object.values(table)),
  ...Object.values(CHANGE_TYPE_STYLES).map((style) => style.labelKey),
  ...chosenAtRunTime,
  ...[...SENSITIVITY_PRESETS, ...SENSITIVITY_SAMPLES].map((entry) => entry.labelKey),
  ...TOPIC_TAG_LISTS.flatMap((list) => [list.labelKey, list.hintKey]),
  ...Object.values(SETTINGS_HELP_TEXT_KEYS).flatMap((section) => [section.title, ...section.body]),
];

it.each(SUPPORTED_LOCALES)('%s holds every key of the monitoring tables', (locale) => {
  const dictionary = JSON.parse(readFileSync(join(locales, `${locale}.json`), 'utf8')) as Record<string, string>;
  expect(keys.filter((key) => !(key in dictionary))).toEqual([]);
});
