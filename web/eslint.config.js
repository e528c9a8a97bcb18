import js from '@eslint/js';
import { createTypeScriptImportResolver } from 'eslint-import-resolver-typescript';
import importX from 'eslint-plugin-import-x';
import reactHooks from 'eslint-plugin-react-hooks';
import globals from 'globals';
import tseslint from 'typescript-eslint';

// Interface areas: each imports only lib/ and platform/, never another area. The window bootstrap (root/),
// the route tree and the route modules put areas together.
const areas = ['frame', 'logs', 'filters', 'sidebar', 'detail', 'settings', 'about'];
const areaZones = areas.map((area) => ({
  target: `./src/${area}`,
  from: './src',
  except: [`./${area}`, './lib', './platform', './testing'],
  message: `The ${area} area imports only lib/ and platform/; put what two areas share in lib/.`,
}));
const sharedZones = ['lib', 'platform'].map((shared) => ({
  target: `./src/${shared}`,
  from: './src',
  except: ['./lib', './platform', './testing'],
  message: `${shared}/ is shared by every area and imports none of them.`,
}));

// One file-name style: camelCase modules, PascalCase component files; route modules are named after their
// route ids (_projectId, inspector._logId) and the system-tags module keeps its name.
const fileNames = {
  meta: { type: 'suggestion', schema: [] },
  create(context) {
    const path = context.filename.replaceAll('\\', '/');
    if (!/\/web\/(src|tests|bench)\//.test(path) || path.includes('/src/routes/')) return {};
    const name = path
      .split('/')
      .pop()
      .replace(/(\.test)?\.(ts|tsx|js)$/, '');
    if (name === 'system-tags' || /^[a-z][a-zA-Z0-9]*$/.test(name) || /^[A-Z][a-zA-Z0-9]*$/.test(name)) return {};
    return {
      Program(node) {
        context.report({ node, message: `File name "${name}" is neither camelCase nor PascalCase.` });
      },
    };
  },
};

export default tseslint.config(
  { ignores: ['dist/', 'node_modules/', 'bench/results/'] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    files: ['**/*.{ts,tsx}'],
    languageOptions: { globals: { ...globals.browser, ...globals.node } },
    plugins: { 'import-x': importX, 'react-hooks': reactHooks, local: { rules: { 'file-names': fileNames } } },
    settings: { 'import-x/resolver-next': [createTypeScriptImportResolver({ project: './tsconfig.json' })] },
    rules: {
      'react-hooks/rules-of-hooks': 'error',
      'react-hooks/exhaustive-deps': 'error',
      'import-x/no-cycle': 'error',
      'import-x/no-restricted-paths': ['error', { zones: [...areaZones, ...sharedZones] }],
      'local/file-names': 'error',
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_' }],
    },
  },
);
