#!/usr/bin/env bash
# Web interface: type check and build (web/dist), lint and format check, unit tests, then browser tests
# against the built page.
set -euo pipefail
cd "$(dirname "$0")/../web"
[ -d node_modules ] || npm ci --no-audit --no-fund --loglevel=error
export CI="${CI:-true}" NO_COLOR=1 FORCE_COLOR=0
npm run --silent build
status=0
npx eslint . || status=1
npx prettier --check --log-level warn . || status=1
reports=$(mktemp -d)
trap 'rm -rf "$reports"' EXIT
npx vitest run --reporter=default --reporter=json --outputFile.json="$reports/unit.json" || status=1
npx vitest run -c vitest.browser.config.ts --reporter=default --reporter=json --outputFile.json="$reports/browser.json" || status=1
node -e '
  let passed = 0, failed = 0, skipped = 0;
  for (const file of process.argv.slice(1)) {
    try {
      const r = JSON.parse(require("fs").readFileSync(file, "utf8"));
      passed += r.numPassedTests; failed += r.numFailedTests; skipped += r.numPendingTests + r.numTodoTests;
    } catch { failed += 1; }
  }
  console.log(`web: ${passed} passed, ${failed} failed, ${skipped} skipped`);
' "$reports/unit.json" "$reports/browser.json"
exit $status
