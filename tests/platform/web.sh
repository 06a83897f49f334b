#!/usr/bin/env bash
# Builds the web game and plays it in headless Chromium through Playwright on a
# phone-sized portrait viewport with touch, then prints how soon it draws.
set -euo pipefail
cd "$(dirname "$0")/../.."
mkdir -p build
scripts/build-web >build/web-build.log 2>&1 || { cat build/web-build.log; exit 1; }
# The browser driver comes from npm (package.json) into the ignored node_modules;
# the browser is Debian's.
if [ ! -d node_modules/playwright-core ]; then
  npm install --no-package-lock --no-audit --no-fund --silent
fi
node tests/platform/web_test.js build/web/site build/test-shots
node tests/platform/web_tabs_test.js build/web/site
node tests/platform/web_picture_test.js build/web/site
node tests/platform/web_timing.js build/web/site
