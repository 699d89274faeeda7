// The studio's JavaScript, linted from the repository's top (npm run lint): the page, with the
// browser's and its workers' globals, and its tests and benchmark, with Node's.
import js from '@eslint/js';
import globals from 'globals';

export default [
  js.configs.recommended,
  {
    files: ['web/page/**/*.mjs'],
    languageOptions: { globals: { ...globals.browser, ...globals.worker } },
  },
  {
    files: ['web/*.mjs'],
    languageOptions: { globals: globals.node },
  },
  {
    // The functions the tests hand to page.evaluate run in the page.
    files: ['tests/web/**/*.mjs', 'bench/*.mjs'],
    languageOptions: { globals: { ...globals.node, document: 'readonly' } },
  },
];
