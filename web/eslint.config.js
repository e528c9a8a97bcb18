import { relative } from 'node:path';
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

// A failure is dropped on purpose only through dropFailure (lib/backend/failures.ts), which names the reason;
// these forms drop one unsaid: an empty catch block (a comment alone does not count) and an empty or
// undefined-returning handler given to .catch, to .then as its second argument or as a mutation's onError.
const dropsUnsaid = 'drops a failure unsaid: use dropFailure(work, reason) from @/lib/backend/failures, or report it';
const emptyHandler = (path) => [
  `[${path}.body.type="BlockStatement"][${path}.body.body.length=0]`,
  `[${path}.body.type="Identifier"][${path}.body.name="undefined"]`,
];
const bareDrops = [
  { selector: 'CatchClause[body.body.length=0]', message: `An empty catch block ${dropsUnsaid}.` },
  ...emptyHandler('arguments.0').map((handler) => ({
    selector: `CallExpression[callee.property.name="catch"]${handler}`,
    message: `An empty .catch handler ${dropsUnsaid}.`,
  })),
  ...emptyHandler('arguments.1').map((handler) => ({
    selector: `CallExpression[callee.property.name="then"]${handler}`,
    message: `An empty rejection handler ${dropsUnsaid}.`,
  })),
  ...emptyHandler('value').map((handler) => ({
    selector: `Property[key.name="onError"]${handler}`,
    message: `An empty onError ${dropsUnsaid}.`,
  })),
];

// One naming style, for paths below this folder's src/, tests/ and bench/: camelCase folders and modules,
// PascalCase component files. Route modules and their folders are named after their route ids (_projectId,
// inspector._logId), and the system-tags module keeps its name.
const webRoot = import.meta.dirname;
const camelCase = /^[a-z][a-zA-Z0-9]*$/;
const pascalCase = /^[A-Z][a-zA-Z0-9]*$/;
const fileNames = {
  meta: { type: 'suggestion', schema: [] },
  create(context) {
    const path = relative(webRoot, context.filename).replaceAll('\\', '/');
    if (!/^(src|tests|bench)\//.test(path) || path.startsWith('src/routes/')) return {};
    const folders = path.split('/');
    const name = folders.pop().replace(/(\.test)?\.(ts|tsx|js)$/, '');
    const problems = folders
      .filter((folder) => !camelCase.test(folder))
      .map((folder) => `Folder name "${folder}" is not camelCase.`);
    if (name !== 'system-tags' && !camelCase.test(name) && !pascalCase.test(name))
      problems.push(`File name "${name}" is neither camelCase nor PascalCase.`);
    if (problems.length === 0) return {};
    return {
      Program(node) {
        for (const message of problems) context.report({ node, message });
      },
    };
  },
};

// Imports that leave a folder use the @/ alias, never a path up (../); at the top of src/ and of lib/ every
// folder is an area or a module of its own, so those files reach into them through @/ too. Production code
// never imports the test doubles of src/testing. A dynamic import() follows the same paths (\x2F is "/",
// which a selector's pattern cannot spell).
const upMessage = 'Import from outside this folder through @/.';
const intoMessage = 'Import another area or module through @/.';
const parentImport = { group: ['../*', '..'], message: upMessage };
const folderImport = { group: ['./*/**'], message: intoMessage };
const testingImport = { group: ['@/testing', '@/testing/*'], message: 'Only tests import src/testing.' };
const parentLoad = { selector: 'ImportExpression[source.value=/^\\.\\.(\\x2F|$)/]', message: upMessage };
const folderLoad = { selector: 'ImportExpression[source.value=/^\\.\\x2F[^\\x2F]+\\x2F/]', message: intoMessage };
const restrictImports = (patterns, loads) => ({
  'no-restricted-imports': ['error', { patterns }],
  'no-restricted-syntax': ['error', ...bareDrops, ...loads],
});
const folderTops = ['src/*.{ts,tsx}', 'src/lib/*.{ts,tsx}'];
const testFiles = ['src/**/*.test.{ts,tsx}', 'src/testing/**'];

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
      'no-restricted-syntax': ['error', ...bareDrops],
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_' }],
    },
  },
  // Later entries replace the rule's patterns of earlier ones for the files they match.
  { files: ['src/**/*.{ts,tsx}', 'tests/**/*.{ts,tsx}'], rules: restrictImports([parentImport], [parentLoad]) },
  {
    files: ['src/**/*.{ts,tsx}'],
    ignores: testFiles,
    rules: restrictImports([parentImport, testingImport], [parentLoad]),
  },
  { files: folderTops, rules: restrictImports([parentImport, folderImport, testingImport], [parentLoad, folderLoad]) },
  {
    files: folderTops.map((top) => top.replace('*.{', '*.test.{')),
    rules: restrictImports([parentImport, folderImport], [parentLoad, folderLoad]),
  },
);
