#!/usr/bin/env bash
# Opens the desktop game under Xvfb, takes a screenshot after the first frames
# and checks that the window shows the scene and its menu; then lets the bot
# play a level in the window and checks that it was won and continued; then
# buys a hat and an upgrade with the mouse and checks that they are saved.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tests/platform/lib/shots.sh

if ! command -v xvfb-run >/dev/null || ! command -v import >/dev/null || ! command -v xdotool >/dev/null; then
  echo "SKIP: xvfb-run, ImageMagick or xdotool is not installed and could not be (scripts/deps installs them)"
  exit 0
fi
mkdir -p build
scripts/build-desktop >build/desktop-build.log 2>&1 || { cat build/desktop-build.log; exit 1; }
out=build/test-shots
mkdir -p "$out"
shot=$out/desktop.png
rm -f "$shot"
prefs=$(mktemp -d)
trap 'rm -rf "$prefs"' EXIT

# The game must still be running when import grabs the screen.
xvfb-run -a -s "-screen 0 720x1280x24" sh -c "
  build/desktop/app/fizzjet --prefs '$prefs/prefs.json' > '$out/desktop.log' 2>&1 & app=\$!
  sleep 2
  import -window root png24:'$shot'
  kill \$app; wait \$app 2>/dev/null || true"
[ -s "$shot" ] || { echo "FAIL: no screenshot"; cat "$out/desktop.log"; exit 1; }

# The window is 540 x 960 at the top left of the screen; outside it stays black.
expect_pixel "$shot" 700 1260 0 0 0
colours=$(convert "$shot" -crop 540x960+0+0 +repage -format %k info:)
# The course and the menu make far more than the sky's one colour.
if ((colours < 50)); then
  echo "FAIL: the window shows only $colours colours; the scene is not drawn ($shot)"
  cat "$out/desktop.log"
  exit 1
fi
# The menu's play control: the canvas is drawn at half size, so its orange
# button sits 300 pixels below the middle of the window.
expect_pixel "$shot" 160 780 255 140 38 || { echo "the menu's play control is not drawn ($shot)"; exit 1; }
echo "desktop: window drawn with its menu, $colours colours ($shot)"

# The bot in the window, through the same pointer a mouse drives: the window
# closes once the level is won and continued (--frames is only a backstop).
rm -f "$prefs/prefs.json"
xvfb-run -a -s "-screen 0 720x1280x24" build/desktop/app/fizzjet --prefs "$prefs/prefs.json" --autoplay --levels 1 \
  --frames 20000 >"$out/desktop-autoplay.log" 2>&1 || { echo "FAIL: the autoplay window failed"; cat "$out/desktop-autoplay.log"; exit 1; }
won=$(grep -E '^autoplay: level 0 won and continued, reward [1-9][0-9]*, balance [1-9][0-9]*, next level 1$' "$out/desktop-autoplay.log") ||
  { echo "FAIL: no level won and continued in the window"; cat "$out/desktop-autoplay.log"; exit 1; }
grep -q '"LEVEL": 1' "$prefs/prefs.json" || { echo "FAIL: the won level is not saved"; cat "$prefs/prefs.json"; exit 1; }
# The analytics lines go beside the prefs file as they are logged.
grep -q '"name":"LevelCompleted_11"' "$prefs/analytics.jsonl" ||
  { echo "FAIL: the completed level is not in the analytics file"; cat "$prefs/analytics.jsonl" 2>&1; exit 1; }
echo "desktop: $won ($(grep '^desktop:' "$out/desktop-autoplay.log"))"

# The bridge-building mode in the window: the bot builds its way through the
# first level with the mouse pointer, and the window closes once it is won.
rm -f "$prefs/prefs.json"
xvfb-run -a -s "-screen 0 720x1280x24" build/desktop/app/fizzjet --prefs "$prefs/prefs.json" --mode spawner --autoplay \
  --levels 1 --frames 20000 >"$out/desktop-spawner.log" 2>&1 || { echo "FAIL: the mode's autoplay window failed"; cat "$out/desktop-spawner.log"; exit 1; }
won=$(grep -E '^autoplay: level 1 won x[0-9]+, score [1-9][0-9]*, next level 2$' "$out/desktop-spawner.log") ||
  { echo "FAIL: no level of the mode won in the window"; cat "$out/desktop-spawner.log"; exit 1; }
grep -q '"levelId": 2' "$prefs/prefs.json" || { echo "FAIL: the mode's next level is not saved"; cat "$prefs/prefs.json"; exit 1; }
echo "desktop: $won ($(grep '^desktop:' "$out/desktop-spawner.log"))"

# Shopping with the mouse: the canvas is drawn at half size, so an interface
# point (x, y) from the centre is the window pixel (270 + x/2, 480 - y/2).
echo '{"floats": {}, "ints": {"GAMEMONEY": 800}}' >"$prefs/prefs.json"
xvfb-run -a -s "-screen 0 720x1280x24" sh -c "
  build/desktop/app/fizzjet --prefs '$prefs/prefs.json' > '$out/desktop-shop.log' 2>&1 & app=\$!
  sleep 2
  xdotool mousemove 95 842 click 1; sleep 0.5      # SHOP
  xdotool mousemove 105 515 click 1; sleep 1       # the top hat
  import -window root png24:'$out/desktop-store.png'
  xdotool mousemove 270 840 click 1; sleep 0.5     # BACK
  xdotool mousemove 270 842 click 1; sleep 0.5     # POWER
  xdotool mousemove 270 475 click 1; sleep 1       # the first upgrade
  import -window root png24:'$out/desktop-upgrades.png'
  kill \$app; wait \$app 2>/dev/null || true"
for want in '"hat3": 1' '"playerhat": 3' '"upgradeSips": 1' '"upgradeSipsPrice": 375' '"GAMEMONEY": 0'; do
  grep -q "$want" "$prefs/prefs.json" || { echo "FAIL: no $want saved after the mouse purchases"; cat "$prefs/prefs.json"; exit 1; }
done
echo "desktop: a hat and an upgrade bought with the mouse are saved ($out/desktop-store.png, $out/desktop-upgrades.png)"
