#!/usr/bin/env bash
# The inspectors: the web game's inspector page driven in headless Chromium,
# and the desktop window opened with its panel shown under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tests/platform/lib/shots.sh
mkdir -p build
scripts/build-web >build/web-build.log 2>&1 || { cat build/web-build.log; exit 1; }
if [ ! -d node_modules/playwright-core ]; then
  npm install --no-package-lock --no-audit --no-fund --silent
fi
node tests/platform/inspect_test.js build/web/site build/test-shots

scripts/build-desktop >build/desktop-build.log 2>&1 || { cat build/desktop-build.log; exit 1; }
out=build/test-shots
shot=$out/inspector-desktop.png
rm -f "$shot"
prefs=$(mktemp -d)
trap 'rm -rf "$prefs"' EXIT
xvfb-run -a -s "-screen 0 720x1280x24" sh -c "
  build/desktop/app/fizzjet --inspector --prefs '$prefs/prefs.json' > '$out/inspector-desktop.log' 2>&1 & app=\$!
  sleep 3
  import -window root png24:'$shot'
  kill \$app; wait \$app 2>/dev/null || true"
[ -s "$shot" ] || { echo "FAIL: no screenshot"; cat "$out/inspector-desktop.log"; exit 1; }
# The panel's title bar runs along the top of the window.
expect_pixel "$shot" 200 10 41 74 122
echo "desktop inspector: the panel is drawn ($shot)"
