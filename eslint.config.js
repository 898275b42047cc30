import js from '@eslint/js';
import globals from 'globals';
import reactHooks from 'eslint-plugin-react-hooks';
import tseslint from 'typescript-eslint';

const FEATURES = ['auth', 'learning', 'assessment', 'authoring', 'notifications', 'admin'];

// Shared code must not reach into a feature: features build on core, never the reverse.
const coreBoundary = {
  patterns: [
    {
      regex: `^(\\.\\./)+(${FEATURES.join('|')})(/|$)`,
      message: 'web/core is shared code and may not import from a feature folder.',
    },
    {
      regex: `(^|/)web/(${FEATURES.join('|')})(/|$)`,
      message: 'web/core is shared code and may not import from a feature folder.',
    },
  ],
};

export default tseslint.config(
  {
    ignores: [
      'build/**',
      'web/dist/**',
      'node_modules/**',
      'shell/**',
      'test-results/**',
      '**/*.d.ts',
    ],
  },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    linterOptions: { reportUnusedDisableDirectives: 'error' },
    rules: {
      '@typescript-eslint/no-unused-vars': [
        'error',
        { argsIgnorePattern: '^_', varsIgnorePattern: '^_' },
      ],
      '@typescript-eslint/consistent-type-imports': 'error',
      eqeqeq: ['error', 'smart'],
    },
  },
  {
    files: ['web/**/*.{ts,tsx}'],
    ignores: ['web/tooling/**', 'web/vitest.config.ts'],
    languageOptions: { globals: { ...globals.browser } },
    plugins: { 'react-hooks': reactHooks },
    rules: reactHooks.configs.recommended.rules,
  },
  {
    files: ['web/core/**/*.{ts,tsx}'],
    rules: { 'no-restricted-imports': ['error', coreBoundary] },
  },
  {
    // The composition root wires every feature into the route table; it alone may reach all.
    files: ['web/app/**/*.{ts,tsx}', 'web/main.tsx'],
    rules: { 'no-restricted-imports': 'off' },
  },
  {
    files: [
      '**/*.{js,mjs,cjs}',
      '*.ts',
      'scripts/**/*.ts',
      'web/tooling/**/*.ts',
      'web/vitest.config.ts',
      'dev-service/**/*.ts',
      'e2e/**/*.ts',
      'bench/**/*.ts',
    ],
    languageOptions: { globals: { ...globals.node } },
  },
);
