// The web build in a phone browser (headless Chromium, touch, portrait): it
// loads and draws the menu, a tap on the play control starts the run, a held
// finger makes the bottle climb and lifting it makes it fall, saved values
// come back after a reload, a hidden page stands still, a lost GL context
// comes back, a banner shows and a crashed run goes on after a rewarded video,
// the page loads again offline, and on a fresh page the bot (?autoplay) wins
// the second level, opens the chest room's chests and declines more keys, and
// leaves the continue control to a real tap, which brings an interstitial
// closed by a tap; the bot wins the third level and leaves the triple control
// to a real tap whose rewarded video pays three times the plate;
// a hat and an upgrade bought by touch survive a reload; a level of the
// bridge-building mode (?mode=spawner) is won by touch alone. Prints what the
// page downloads and how soon the first frame is drawn.
'use strict';
const path = require('path');
const fs = require('fs');
const assert = require('assert');
const { inBrowser, phonePage, firstFrame, later } = require('./lib/browser.js');

const [site, shots] = process.argv.slice(2);

const state = (page) => page.evaluate(() => window.fizzjet.state());

// The course, the bottle and the interface make far more colours than an
// empty sky or a cleared canvas.
async function expectDrawn(page, name) {
  const shot = path.join(shots, name);
  const png = await page.screenshot({ path: shot });
  const colours = await page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    const seen = new Set();
    for (let i = 0; i < d.length; i += 4) seen.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
    return seen.size;
  }, png.toString('base64'));
  assert(colours >= 50, `${name}: only ${colours} colours, the scene is not drawn`);
  return shot;
}

// Waits until the state hook's view passes the check; says what it last saw.
async function until(page, what, check, timeout = 10000) {
  const start = Date.now();
  let s;
  for (;;) {
    s = await state(page);
    if (check(s)) return s;
    if (Date.now() - start > timeout) throw new Error(`${what}: not seen in ${timeout} ms; last state ${JSON.stringify(s)}`);
    await later(page, 1);
  }
}

// A control's place from the hook (drawing-buffer pixels, bottom-left origin)
// in page pixels.
async function controlAt(page, s, operation) {
  assert(s.controls[operation], `no ${operation} control to press: ${JSON.stringify(s.controls)}`);
  const { ratio, height } = await page.evaluate(() => ({
    ratio: window.devicePixelRatio, height: document.getElementById('canvas').height }));
  const [x, y] = s.controls[operation];
  return { x: x / ratio, y: (height - y) / ratio };
}

// A point of the hook (drawing-buffer pixels, bottom-left origin) tapped by a finger.
async function tapAt(page, point, what) {
  assert(point, `nothing to tap for ${what}`);
  const { ratio, height } = await page.evaluate(() => ({
    ratio: window.devicePixelRatio, height: document.getElementById('canvas').height }));
  await page.touchscreen.tap(point[0] / ratio, (height - point[1]) / ratio);
}

fs.mkdirSync(shots, { recursive: true });
inBrowser(site, async (browser, url) => {
  const { context, page, log } = await phonePage(browser);
  const downloads = new Map();
  page.on('response', async (r) => {
    const body = await r.body().catch(() => null);
    if (body) downloads.set(new URL(r.url()).pathname, { body, encoding: r.headers()['content-encoding'] });
  });

  // Saved values are in place before the game starts, one of them damaged.
  await page.goto(url + 'manifest.webmanifest');
  await page.evaluate(() => {
    localStorage.clear();
    localStorage.setItem('fizzjet:LEVEL', 'i:4');
    localStorage.setItem('fizzjet:volume', 'f:0.25');
    localStorage.setItem('fizzjet:broken', 'i:x');
  });
  downloads.clear();
  await page.goto(url);
  const firstFrameMs = await firstFrame(page, log);

  // -- Loads and draws, sized to the phone's pixels.
  const canvas = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return { w: c.width, h: c.height };
  });
  assert.deepStrictEqual(canvas, { w: 780, h: 1688 }, 'drawing buffer follows the viewport and pixel ratio');
  assert.strictEqual(await page.evaluate(() => document.getElementById('loading')), null, 'loading indicator gone');
  const shot = await expectDrawn(page, 'web.png');
  const scroll = await page.evaluate(() => ({ x: document.scrollingElement.scrollWidth, y: document.scrollingElement.scrollHeight }));
  assert.deepStrictEqual(scroll, { x: 390, y: 844 }, 'the page does not scroll');

  // -- Saved values.
  const s0 = await state(page);
  assert.deepStrictEqual(s0.prefs, { LEVEL: 4, volume: 0.25 }, 'saved values are read; the damaged one is absent');
  assert.strictEqual(log.filter((l) => l.includes('"broken" is damaged')).length, 1, 'the damaged value is reported once');
  assert.strictEqual(s0.CurrentLevel, 4, 'the level counter comes from the saved "LEVEL"');
  assert.strictEqual(s0.menuLeveltxt, 'Level 5', 'the caption shows the counter + 1');
  assert(s0.panels.menuPanel && !s0.runner.isPlaying, `the menu waits for play: ${JSON.stringify(s0)}`);

  // -- A tap on the play control starts the run.
  const play = await controlAt(page, s0, 'Play');
  await page.touchscreen.tap(play.x, play.y);
  const running = await until(page, 'the run starts after the tap', (s) => s.runner.isPlaying);
  assert(!running.panels.menuPanel && running.panels.gamePanel, `the game panel replaces the menu: ${JSON.stringify(running.panels)}`);
  const startZ = running.runner.position[2];
  await until(page, 'the runner moves forward', (s) => s.runner.position[2] > startZ + 0.5);
  await until(page, 'the bottle plays its run', (s) => s.runner.animation === 'Run');

  // -- Held, the bottle climbs on its jet (once it has soda); lifted, it falls.
  const cdp = await context.newCDPSession(page);
  const finger = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  const fed = await until(page, 'a soda pickup on the first block', (s) => s.runner.sodaAmount > 0);
  const groundY = fed.runner.position[1];
  await finger('touchStart', [{ x: 195, y: 300 }]);
  const climbing = await until(page, 'the bottle climbs while the finger is held',
                               (s) => s.runner.isJumping && s.runner.position[1] > groundY + 0.5, 5000);
  await until(page, 'the bottle stretches on its jet', (s) => s.runner.animation === 'Jet');
  await expectDrawn(page, 'web-play.png');
  await finger('touchEnd', []);
  const released = await until(page, 'the jet stops when the finger lifts', (s) => !s.runner.isJumping, 2000);
  await until(page, 'the bottle falls after the release',
              (s) => s.runner.position[1] < Math.max(released.runner.position[1], climbing.runner.position[1]) - 0.3, 5000);

  // -- Touch reaches the game's pointer (a finger held, then lifted).
  await finger('touchStart', [{ x: 100, y: 200 }]);
  await later(page, 3);
  const held = await state(page);
  assert.strictEqual(held.pointer.held, true, 'a finger down holds the pointer');
  assert.strictEqual(held.touches, 1);
  assert(Math.abs(held.pointer.x - 200) < 2 && Math.abs(held.pointer.y - (1688 - 400)) < 2,
         `pointer at the finger in drawing-buffer pixels from the bottom left: ${JSON.stringify(held.pointer)}`);
  await finger('touchEnd', []);
  await later(page, 3);
  assert.strictEqual((await state(page)).pointer.held, false, 'lifting the finger releases it');

  // -- A hidden page stands still and goes on when shown.
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  await later(page, 2);
  const hiddenAt = await state(page);
  const hiddenSince = Date.now();
  await page.waitForTimeout(1500);
  const stillHidden = await state(page);
  assert.strictEqual(stillHidden.frame, hiddenAt.frame, 'no game frames while hidden');
  await setHidden(false);
  const shownSince = Date.now();
  await later(page, 3);
  const shown = await state(page);
  assert(shown.frame > hiddenAt.frame, 'frames go on when shown');
  // Game time goes on only for the frames after the page came back.
  const leap = shown.time - hiddenAt.time, shownFor = (Date.now() - shownSince) / 1000;
  assert(leap <= shownFor + 0.05, `no leap in game time after ${(shownSince - hiddenSince) / 1000} s hidden: ${leap} s`);

  // -- A lost GL context comes back drawn.
  await page.evaluate(() => {
    const ext = document.getElementById('canvas').getContext('webgl2').getExtension('WEBGL_lose_context');
    window.loseExt = ext;
    ext.loseContext();
  });
  await page.waitForFunction(() => window.fizzjet.contextLosses === 1);
  await page.evaluate(() => window.loseExt.restoreContext());
  await page.waitForFunction(() => document.getElementById('paused').hidden);
  await later(page, 5);
  await expectDrawn(page, 'web-restored.png');

  // -- Ads: a banner along the bottom; after a crash the continue control plays a
  //    rewarded video, a full-screen overlay, whose reward takes the run up again.
  assert((await state(page)).ads.banner, 'the banner shows');
  const crashed = await until(page, 'the game-over panel after a crash',
                              (s) => s.panels.gameOverPanel && s.controls.UserChoseToWatchAd, 60000);
  await expectDrawn(page, 'web-gameover.png');
  const watch = await controlAt(page, crashed, 'UserChoseToWatchAd');
  await page.touchscreen.tap(watch.x, watch.y);
  await until(page, 'the rewarded video after the tap on continue', (s) => s.ads.rewarded);
  await page.screenshot({ path: path.join(shots, 'web-rewarded.png') });
  const resumed = await until(page, 'the run goes on after the video', (s) => !s.ads.fullScreen && s.runner.isPlaying
                              && !s.panels.gameOverPanel, 15000);
  assert(resumed.panels.gamePanel, 'the game panel is back after the continue');
  assert.strictEqual(log.filter((l) => l.startsWith('analytics {"name":"AdRewardedContinueGame"')).length, 1,
                     `the continue is paid and logged to the console once:\n${log.join('\n')}`);

  // -- Figures: everything the page downloaded, raw and as the server sends it to
  //    a Brotli and to a gzip client (its copies beside each file; pictures as they are).
  assert.strictEqual(downloads.get('/fizzjet.wasm').encoding, 'br', 'the browser is sent the Brotli copy');
  const sent = (file) => {
    const size = (ext) => (fs.existsSync(file + ext) ? fs.statSync(file + ext).size : fs.statSync(file).size);
    return { raw: fs.statSync(file).size, br: size('.br'), gz: size('.gz') };
  };
  const total = (files) => files.map(sent).reduce((a, b) => ({ raw: a.raw + b.raw, br: a.br + b.br, gz: a.gz + b.gz }));
  const pageFile = (name) => path.join(site, name.endsWith('/') ? name + 'index.html' : name);
  const rows = [...downloads.keys()].map((name) => {
    const s = sent(pageFile(name));
    return `${name} ${s.raw} raw ${s.br} br ${s.gz} gzip`;
  });
  console.log(`web: downloads ${rows.join(', ')}`);
  const page0 = total([...downloads.keys()].map(pageFile));
  console.log(`web: page downloads ${page0.raw} bytes raw, ${page0.br} bytes brotli, ${page0.gz} bytes gzip`);
  // The offline copy keeps the files its worker lists (the inspector's page is not among them).
  const kept = fs.readFileSync(path.join(site, 'sw.js'), 'utf8').match(/const FILES = \[([^\]]*)\]/)[1]
    .match(/'[^']*'/g).map((q) => q.slice(1, -1)).filter((f) => f !== './');
  const whole = total(kept.map((f) => path.join(site, f)));
  console.log(`web: the whole site (what the offline copy keeps) ${whole.raw} bytes raw, ${whole.br} bytes brotli, ` +
              `${whole.gz} bytes gzip`);
  console.log(`web: first frame ${firstFrameMs.toFixed(0)} ms after navigation start (${shot})`);

  // -- Offline: once the worker holds the files, a reload needs no network.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.reload();
  await firstFrame(page, log);
  await context.setOffline(true);
  await page.reload();
  await firstFrame(page, log);
  const again = await until(page, 'the level counter after an offline reload', (s) => s.CurrentLevel !== undefined);
  assert.strictEqual(again.prefs.LEVEL, 4, 'saved values again after an offline reload');
  assert.strictEqual(again.CurrentLevel, 4, 'the game starts at the saved level again');
  assert.strictEqual(again.menuLeveltxt, 'Level 5');
  await context.setOffline(false);
  await context.close();  // its page would go on drawing and slow the bot's

  // -- The bot wins the second level on a fresh page (the win that opens the chest room)
  //    and leaves the continue control to a real tap.
  const { context: fresh, page: bot, log: botLog } = await phonePage(browser);
  await bot.goto(url + 'manifest.webmanifest');
  await bot.evaluate(() => {
    localStorage.setItem('fizzjet:LEVEL', 'i:1');
    localStorage.setItem('fizzjet:SLOTS', 'i:3');  // this win opens the chest room
  });
  const playStart = Date.now();
  await bot.goto(url + '?autoplay');
  await firstFrame(bot, botLog);
  // The bot may have pressed play already: a page served by its worker starts at once.
  const begun = await until(bot, 'the second level', (s) => s.CurrentLevel !== undefined);
  assert.strictEqual(begun.CurrentLevel, 1, 'the page starts at the saved second level');
  const room = await until(bot, 'the chest room on the win after a full slot bar',
                           (s) => s.panels.chestRewardPanel && s.controls.Open, 240000);
  await later(bot, 2);  // the bot's finger opens the chests quickly
  await expectDrawn(bot, 'web-chest-room.png');
  const won = await until(bot, 'the level-complete panel after the bot opened three chests and declined more keys',
                          (s) => !s.panels.chestRewardPanel && s.panels.levelCompletedPanel && s.controls.NextLevel,
                          30000);
  assert(won.balance > room.balance, `three chests paid into the balance: ${room.balance} -> ${won.balance}`);
  const playSeconds = (Date.now() - playStart) / 1000;
  await bot.waitForTimeout(1000);  // the bot leaves the continue control alone
  const left = await state(bot);
  assert(left.panels.levelCompletedPanel && left.CurrentLevel === 1, 'the bot does not press continue itself');

  // -- From the third level on, going on brings an interstitial: game time stands still
  //    under it until its close control, shown after a countdown, is tapped.
  await tapAt(bot, left.controls.NextLevel, 'the continue control');
  const between = await until(bot, 'an interstitial after the tap on continue', (s) => s.ads.fullScreen, 5000);
  assert(!between.ads.rewarded && between.CurrentLevel === 2, `an interstitial as the third level begins: ${JSON.stringify(between)}`);
  assert.strictEqual(between.balance, won.balance + won.lastAmount, 'the plain continue pays the plate once');
  const closable = await until(bot, 'the interstitial\'s close control', (s) => s.ads.closable && s.controls.CloseAd, 10000);
  assert.strictEqual(closable.time, between.time, 'game time stands still under the interstitial');
  await bot.screenshot({ path: path.join(shots, 'web-interstitial.png') });
  await tapAt(bot, closable.controls.CloseAd, 'the interstitial\'s close control');
  const closed = await until(bot, 'the menu of the third level once the interstitial is closed',
                             (s) => !s.ads.fullScreen && s.panels.menuPanel && s.menuLeveltxt === 'Level 3');
  await until(bot, 'game time going on after the interstitial', (s) => s.time > closed.time);
  assert(botLog.some((l) => l.startsWith('analytics {"name":"Interstitial_1"')),
         `the interstitial is logged to the console:\n${botLog.join('\n')}`);

  // -- The bot wins the third level after a reload; a real tap on the triple control plays
  //    a rewarded video whose reward pays three times the plate.
  await bot.goto(url + '?autoplay');
  await firstFrame(bot, botLog);
  const third = await until(bot, 'the third level after a reload', (s) => s.CurrentLevel !== undefined);
  assert.strictEqual(third.CurrentLevel, 2, 'the won second level is saved');
  const ended = await until(bot, 'the level-complete panel of the third level',
                            (s) => s.panels.levelCompletedPanel && s.controls.NextLevel, 240000);
  assert(ended.lastAmount >= 1, `a reward waits on the level-complete panel: ${ended.lastAmount}`);
  await bot.waitForTimeout(1000);
  const waiting = await state(bot);
  assert(waiting.panels.levelCompletedPanel && waiting.CurrentLevel === 2, 'the bot does not press continue itself');
  await expectDrawn(bot, 'web-levelcomplete.png');
  const triple = await controlAt(bot, waiting, 'UserChoseToWatchAd');
  await bot.touchscreen.tap(triple.x, triple.y);
  await until(bot, 'the rewarded video after the tap on triple', (s) => s.ads.rewarded);
  const after = await until(bot, 'the next level after the video', (s) => s.CurrentLevel === 3, 15000);
  assert.strictEqual(after.balance, waiting.balance + 3 * waiting.lastAmount, 'the video triples the reward paid');
  assert.strictEqual(after.prefs.GAMEMONEY, after.balance, 'the balance is saved');
  assert.strictEqual(after.prefs.LEVEL, 3, 'the won level is saved');
  await until(bot, 'the menu of the next level', (s) => s.panels.menuPanel && !s.panels.levelCompletedPanel
              && s.menuLeveltxt === 'Level 4');
  // The finger notes the won level at the start of the next frame.
  const reported = () => botLog.some((l) => l.startsWith('autoplay: level 2 won and continued'));
  for (let i = 0; i < 60 && !reported(); i++) await later(bot, 1);
  assert(reported(), `the page reports the win:\n${botLog.join('\n')}`);
  await bot.goto(url);
  await firstFrame(bot, botLog);
  const reloaded = await until(bot, 'the level counter after a reload', (s) => s.CurrentLevel !== undefined);
  assert.strictEqual(reloaded.prefs.LEVEL, 3, 'the saved "LEVEL" survives a reload');
  assert.strictEqual(reloaded.CurrentLevel, 3, 'the game starts at the next level after a reload');
  console.log(`web: the bot won a level in ${playSeconds.toFixed(1)} s; an interstitial came after the tap on `
              + `continue; reward ${waiting.lastAmount} tripled, balance ${after.balance}`);

  // -- Two fingers at once reach the touch debug view ("?touches" switches it on) as two fingers.
  await bot.goto(url + '?touches');
  await firstFrame(bot, botLog);
  await until(bot, 'the touch debug view', (s) => s.touchDebug && s.panels.menuPanel);
  const fingers = await fresh.newCDPSession(bot);
  const twoFingers = (type, points) => fingers.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  await twoFingers('touchStart', [{ x: 90, y: 260, id: 1 }, { x: 300, y: 420, id: 2 }]);
  const two = await until(bot, 'two fingers on the touch debug view', (s) => s.touchDebug.fingersDown === 2, 5000);
  assert.strictEqual(two.touches, 2, 'the engine lists both fingers');
  await expectDrawn(bot, 'web-touches.png');
  await twoFingers('touchEnd', []);
  const lifted = await until(bot, 'both fingers lifted', (s) => s.touchDebug.fingersDown === 0, 5000);
  assert.strictEqual(lifted.touchDebug.mostFingers, 2, 'two at once, never more (no mouse made up from the touches)');
  console.log(`web: two fingers reached the touch debug view (${lifted.touchDebug.events} events)`);
  await fresh.close();

  // -- Bridge Run on a fresh page, won by touch: a tap on play, a finger held on the
  // screen to build a ramp before each gap and lifted to jump, a tap on next.
  const { context: modeContext, page: mode, log: modeLog } = await phonePage(browser);
  await mode.goto(url + '?mode=spawner');
  await firstFrame(mode, modeLog);
  const start = await until(mode, 'the mode\'s start screen', (s) => s.spawner && s.spawner.StartMenu);
  assert.strictEqual(start.scene, 1, 'fresh storage opens level 1, the scene of build index 1');
  await expectDrawn(mode, 'web-spawner-menu.png');
  const modeCdp = await modeContext.newCDPSession(mode);
  const touch = (type, points) => modeCdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  const level = JSON.parse(fs.readFileSync(path.join(__dirname, '../../assets/scenes/spawner_level1.json')));
  const spans = level.objects.filter((o) => o.instance === '#Ground' && o.name !== 'EndWall')
    .map((o) => [o.transform.position[2] - o.transform.scale[2] / 2, o.transform.position[2] + o.transform.scale[2] / 2])
    .sort((a, b) => a[0] - b[0]);
  const edges = spans.filter((g, i) => i + 1 < spans.length && spans[i + 1][0] > g[1] + 0.05).map((g) => g[1]);
  // One game: a tap on play; the first level stops the runner for the hint, and the finger
  // builds until it walks on over the ramp; then a ramp before every later gap (the ground's
  // ends come from the level's own file). A fall in this first game starts the level over,
  // and a slow page may react late, so it gets three games.
  const game = async () => {
    const menu = await until(mode, 'the mode\'s start screen', (s) => s.spawner && s.spawner.StartMenu && s.controls.OnClick_Play);
    const modePlay = await controlAt(mode, menu, 'OnClick_Play');
    await mode.touchscreen.tap(modePlay.x, modePlay.y);
    await until(mode, 'the walk after the tap on play', (s) => s.spawner.InGame && s.prefs.IsStart === 1);
    await until(mode, 'the runner plays its run', (s) => s.walker.animation === 'Run');
    await until(mode, 'the build hint', (s) => s.prefs.Helper === 1 && s.spawner.helper, 20000);
    await touch('touchStart', [{ x: 195, y: 600 }]);
    // The picture is taken while the ramp grows: the finger must let go as soon as the hint
    // ends, or a loaded machine's slow screenshot would spend the whole stock.
    await until(mode, 'a ramp being built', (s) => s.prefs.PlatformsNumber <= 26);
    await expectDrawn(mode, 'web-spawner-build.png');
    await until(mode, 'the ramp the hint asks for', (s) => s.prefs.Helper === 0 && s.prefs.IsStart === 1, 15000);
    await touch('touchEnd', []);
    for (const edge of edges.filter((e) => e > 12)) {
      const s = await until(mode, `the runner near the edge at z ${edge}`,
                            (t) => t.walker.position[2] > edge - 2.2 || t.spawner.StartMenu, 30000);
      if (s.spawner.StartMenu) return false;
      await touch('touchStart', [{ x: 195, y: 600 }]);
      await until(mode, 'the runner up the ramp', (t) => t.walker.position[1] > 2.4 || t.spawner.StartMenu, 8000);
      await touch('touchEnd', []);
    }
    const end = await until(mode, 'the end of the game', (t) => t.spawner.LevelComplete || t.spawner.StartMenu, 40000);
    return end.spawner.LevelComplete;
  };
  let games = 1;
  while (!(await game())) assert(++games <= 3, `no win in three games by touch:\n${modeLog.join('\n')}`);
  const modeWon = await until(mode, 'the level-complete screen', (s) => s.spawner.LevelComplete && s.controls.OnClick_Next, 30000);
  await expectDrawn(mode, 'web-spawner-complete.png');
  assert.strictEqual(modeWon.prefs.levelId, 2, 'the next level is saved');
  assert.strictEqual(modeWon.prefs.gamesPlayed, 1, 'the won game is counted; a fall in the first game is not');
  assert.strictEqual(modeWon.prefs.Score, 50 * Number(modeWon.spawner.xscore.slice(1)), 'the score is 50 times the multiplier');
  const modeNext = await controlAt(mode, modeWon, 'OnClick_Next');
  await mode.touchscreen.tap(modeNext.x, modeNext.y);
  await until(mode, 'level 2 after the tap on next', (s) => s.scene === 2 && s.spawner.StartMenu);
  console.log(`web: a level of Bridge Run won by touch in ${games} game(s), ${modeWon.spawner.xscore}, score ${modeWon.prefs.Score}`);
  await modeContext.close();

  // -- Shopping by touch: a hat bought in the store is owned and worn after a reload.
  const { context: shop, page: buyer, log: buyerLog } = await phonePage(browser);
  await buyer.goto(url + 'manifest.webmanifest');
  await buyer.evaluate(() => localStorage.setItem('fizzjet:GAMEMONEY', 'i:800'));
  await buyer.goto(url);
  await firstFrame(buyer, buyerLog);
  const menu = await until(buyer, 'the menu with its shop control', (s) => s.panels.menuPanel && s.buttons.ShopButton);
  await tapAt(buyer, menu.buttons.ShopButton, 'the shop control');
  const store = await until(buyer, 'the store with its items', (s) => s.items.hat3 && s.items.hat3.at);
  assert(store.items.hat3.locked && !store.items.hat0.locked, `a fresh store locks all but item 0: ${JSON.stringify(store.items)}`);
  await tapAt(buyer, store.items.hat3.at, 'the top hat');
  const bought = await until(buyer, 'the top hat bought', (s) => s.items.hat3.purchased === 1);
  assert.strictEqual(bought.balance, 300, 'the hat cost 500');
  assert(!bought.items.hat3.locked, 'its lock is gone');
  assert.strictEqual(bought.prefs.playerhat, 3, 'and it is worn');
  await later(buyer, 10);
  await expectDrawn(buyer, 'web-store.png');
  await tapAt(buyer, bought.buttons.BackButton, 'the store\'s back control');
  const back = await until(buyer, 'the menu again', (s) => s.panels.menuPanel && s.buttons.UpgradesButton);
  await tapAt(buyer, back.buttons.UpgradesButton, 'the upgrades control');
  const upgrades = await until(buyer, 'the upgrades', (s) => s.buttons.Sips);
  await tapAt(buyer, upgrades.buttons.Sips, 'the first upgrade');
  const upgraded = await until(buyer, 'an upgrade bought', (s) => s.prefs.upgradeSips === 1);
  assert.strictEqual(upgraded.balance, 0, 'the first level of the upgrade cost 300');
  await later(buyer, 30);
  await expectDrawn(buyer, 'web-upgrades.png');
  await buyer.reload();
  await firstFrame(buyer, buyerLog);
  const owned = await until(buyer, 'the menu after a reload', (s) => s.panels.menuPanel && s.buttons.ShopButton);
  assert.deepStrictEqual([owned.prefs.hat3, owned.prefs.playerhat, owned.prefs.upgradeSips, owned.prefs.upgradeSipsPrice,
                          owned.balance], [1, 3, 1, 375, 0], 'the purchases survive a reload');
  await tapAt(buyer, owned.buttons.ShopButton, 'the shop control');
  const again2 = await until(buyer, 'the store after the reload', (s) => s.items.hat3 && s.items.hat3.at);
  assert(!again2.items.hat3.locked && again2.items.hat4.locked, 'the bought hat shows unlocked after a reload');
  console.log('web: a hat and an upgrade bought by touch survive a reload');
  await shop.close();
});
