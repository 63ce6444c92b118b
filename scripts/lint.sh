#!/usr/bin/env bash
# Lints the page, the stand-in service and the end-to-end tests: ESLint
# (eslint.config.js: TypeScript, React hooks, import cycles and the page's
# import boundaries), then the folder cycles (.dependency-cruiser.cjs).
# Installs the lint tools (the repository's own package.json) and the linted
# packages' dependencies, which resolving their imports needs, when missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
for package in "$root" "$root/frontend" "$root/dev-service" "$root/e2e"; do
  "$root/scripts/npm-install.sh" "$package"
done
cd "$root"
sources=(frontend/src dev-service/src e2e/harness e2e/tests)
status=0
npx --no-install eslint --max-warnings 0 "${sources[@]}" || status=1
npx --no-install depcruise --config .dependency-cruiser.cjs "${sources[@]}" || status=1
exit $status
