// One lint for the page (frontend/src), the stand-in service (dev-service/src)
// and the end-to-end tests (e2e/). Beside the usual JavaScript, TypeScript and
// React hooks rules it holds the page's import boundaries:
//   - no import cycles between files (here) or between folders
//     (.dependency-cruiser.cjs, run by scripts/lint.sh);
//   - the foundation imports no feature folder and not the app;
//   - monitoring and notifications import the foundation, and of each other
//     only the few named pieces they share;
//   - only the app (src/app) imports everything.
import js from '@eslint/js';
import { createTypeScriptImportResolver } from 'eslint-import-resolver-typescript';
import importX from 'eslint-plugin-import-x';
import reactHooks from 'eslint-plugin-react-hooks';
import globals from 'globals';
import tseslint from 'typescript-eslint';

const page = 'frontend/src';

// The pieces one feature may take from the other; anything else they share
// moves to the foundation or goes through a hook point.
const sharedFromMonitoring = [
  'MonitorQualityFeedbackDialog',
  'NotificationShareButton',
  'FeedReaderLink',
  'fetchFeedItem',
  'EvidencePreview',
];
const sharedFromNotifications = [
  'requestBrowserNotificationPermission',
  'NotificationItem',
  'notificationHeadline',
  'notificationSecondaryText',
];

function crossFeatureRules(otherFeature, allowed) {
  // A relative path that climbs out of this feature into the other one.
  const intoOther = `^(\\.\\./)+${otherFeature}(/|$)`;
  const message = `Features share only these pieces; anything else from ${otherFeature}/ moves to the foundation.`;
  return {
    'no-restricted-imports': ['error', { patterns: [{ regex: intoOther, allowImportNames: allowed, message }] }],
    // A dynamic import takes the whole module, so it never is one of the shared pieces.
    'no-restricted-syntax': [
      'error',
      { selector: `ImportExpression[source.value=/${intoOther.replaceAll('/', '\\/')}/]`, message },
    ],
  };
}

export default tseslint.config(
  {
    ignores: ['**/node_modules/**', '**/dist/**', 'build/**', 'build-*/**', 'e2e/test-results/**'],
  },
  js.configs.recommended,
  tseslint.configs.recommended,
  importX.flatConfigs.recommended,
  importX.flatConfigs.typescript,
  {
    languageOptions: { ecmaVersion: 2022, sourceType: 'module' },
    settings: {
      'import-x/resolver-next': [
        createTypeScriptImportResolver({
          noWarnOnMultipleProjects: true,
          project: ['frontend/tsconfig.json', 'dev-service/tsconfig.test.json', 'e2e/tsconfig.json'],
        }),
      ],
    },
    rules: {
      'import-x/no-cycle': ['error', { ignoreExternal: true }],
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_' }],
    },
  },
  {
    files: [`${page}/**/*.{ts,tsx}`],
    languageOptions: { globals: { ...globals.browser } },
    plugins: { 'react-hooks': reactHooks },
    rules: {
      ...reactHooks.configs.flat['recommended-latest'].rules,
      'import-x/no-restricted-paths': [
        'error',
        {
          basePath: import.meta.dirname,
          zones: [
            {
              target: `${page}/foundation`,
              from: [`${page}/monitoring`, `${page}/notifications`, `${page}/app`],
              message: 'The foundation imports no feature folder and not the app; features plug in through hook points.',
            },
            {
              target: [`${page}/monitoring`, `${page}/notifications`],
              from: `${page}/app`,
              message: 'Only the app imports everything; features do not import the app.',
            },
          ],
        },
      ],
    },
  },
  {
    files: [`${page}/monitoring/**/*.{ts,tsx}`],
    rules: crossFeatureRules('notifications', sharedFromNotifications),
  },
  {
    files: [`${page}/notifications/**/*.{ts,tsx}`],
    rules: crossFeatureRules('monitoring', sharedFromMonitoring),
  },
  {
    files: ['dev-service/**/*.ts', 'e2e/**/*.ts'],
    languageOptions: { globals: { ...globals.node } },
  },
  {
    // Functions handed to page.evaluate run in the browser.
    files: ['e2e/**/*.ts'],
    languageOptions: { globals: { ...globals.browser, ...globals.node } },
  },
);
