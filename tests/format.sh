#!/usr/bin/env bash
# clang-format check of the C++ files this branch changes: those that differ from the merge base with
# main (or, on main itself, from the commit before), committed or not. The repo's .clang-format decides.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format is missing (scripts/setup installs it)"; exit 1; }

base=
if git rev-parse --verify -q main >/dev/null; then
  base=$(git merge-base main HEAD 2>/dev/null || true)
fi
if [ -z "$base" ] || [ "$base" == "$(git rev-parse HEAD)" ]; then
  base=$(git rev-parse --verify -q HEAD~ || true)
fi
[ -n "$base" ] || { echo "no commit to compare with: nothing to check"; exit 0; }

mapfile -t files < <(
  { git diff --name-only --diff-filter=d "$base" --; git ls-files --others --exclude-standard; } |
    grep -E '\.(cpp|hpp|h|cc)$' | grep -v '/node_modules/' | sort -u)
status=0
for f in "${files[@]}"; do
  [ -f "$f" ] || continue
  if ! clang-format --dry-run --Werror "$f" 2>/dev/null; then
    echo "FAIL $f is not formatted (clang-format -i $f)"
    status=1
  fi
done
echo "clang-format: ${#files[@]} changed file(s) checked against $(git rev-parse --short "$base")"
exit "$status"
