// The web build in a phone browser (headless Chromium, touch, portrait): it
// loads and draws, touch reaches the game, saved values come back after a
// reload, a hidden page stands still, a lost GL context comes back, and the
// page loads again offline. Prints what the page downloads and how soon the
// first frame is drawn.
'use strict';
const path = require('path');
const fs = require('fs');
const zlib = require('zlib');
const assert = require('assert');
const { chromium } = require('playwright-core');
const { serve } = require('../../platform/web/serve.js');

const [site, shots] = process.argv.slice(2);
const SKY = [135, 206, 249];
const HAS_SCENES = require('../../assets/scenes/scenes.json').scenes.length > 0;

function chromiumArgs() {
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return args;
}

function near(got, want, what) {
  assert(got.every((v, i) => Math.abs(v - want[i]) <= 8), `${what}: got ${got}, expected ${want}`);
}

async function firstFrame(page, log) {
  await page.waitForFunction(() => window.fizzjet && window.fizzjet.firstFrameMs !== null, null, { timeout: 20000 })
    .catch(() => { throw new Error(`no first frame:\n${log.join('\n')}`); });
  return page.evaluate(() => window.fizzjet.firstFrameMs);
}

const state = (page) => page.evaluate(() => window.fizzjet.state());
const later = (page, frames) => page.evaluate((n) => new Promise((done) => {
  const step = () => (n-- <= 0 ? done() : requestAnimationFrame(step));
  step();
}), frames);

// Without a scene the canvas shows the sky; with one, the course and the
// menu make far more colours than that.
async function expectDrawn(page, name) {
  const shot = path.join(shots, name);
  const png = await page.screenshot({ path: shot });
  const { centre, colours } = await page.evaluate(async (b64) => {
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
    const m = (Math.floor(c.height / 2) * c.width + Math.floor(c.width / 2)) * 4;
    return { centre: [d[m], d[m + 1], d[m + 2]], colours: seen.size };
  }, png.toString('base64'));
  if (HAS_SCENES) assert(colours >= 50, `${name}: only ${colours} colours, the scene and its menu are not drawn`);
  else near(centre, SKY, `${name}: centre of the canvas`);
  return shot;
}

(async () => {
  fs.mkdirSync(shots, { recursive: true });
  const server = await serve(site);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: chromiumArgs() });
  try {
    const context = await browser.newContext({
      viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true,
    });
    const page = await context.newPage();
    const log = [];
    page.on('console', (m) => log.push(m.text()));
    page.on('pageerror', (e) => log.push(String(e)));
    const downloads = new Map();
    page.on('response', async (r) => {
      const body = await r.body().catch(() => null);
      if (body) downloads.set(new URL(r.url()).pathname, body);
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

    // -- Touch reaches the game's pointer (a finger held, then lifted).
    const cdp = await context.newCDPSession(page);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: 100, y: 200 }] });
    await later(page, 3);
    const held = await state(page);
    assert.strictEqual(held.pointer.held, true, 'a finger down holds the pointer');
    assert.strictEqual(held.touches, 1);
    assert(Math.abs(held.pointer.x - 200) < 2 && Math.abs(held.pointer.y - (1688 - 400)) < 2,
           `pointer at the finger in drawing-buffer pixels from the bottom left: ${JSON.stringify(held.pointer)}`);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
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
    await later(page, 20);
    const stillHidden = await state(page);
    assert.strictEqual(stillHidden.frame, hiddenAt.frame, 'no game frames while hidden');
    await setHidden(false);
    await later(page, 10);
    const shown = await state(page);
    assert(shown.frame > hiddenAt.frame, 'frames go on when shown');
    assert(shown.time - hiddenAt.time < 0.5, `no leap in game time after the pause: ${shown.time - hiddenAt.time}`);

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

    // -- Figures: everything the page downloaded, raw and gzip.
    let raw = 0, gz = 0;
    const rows = [];
    for (const [name, body] of downloads) {
      const z = zlib.gzipSync(body, { level: 9 }).length;
      raw += body.length;
      gz += z;
      rows.push(`${name} ${body.length} raw ${z} gzip`);
    }
    console.log(`web: downloads ${rows.join(', ')}`);
    console.log(`web: page downloads ${raw} bytes raw, ${gz} bytes gzip`);
    let siteRaw = 0, siteGz = 0;
    for (const f of fs.readdirSync(site)) {
      const body = fs.readFileSync(path.join(site, f));
      siteRaw += body.length;
      siteGz += zlib.gzipSync(body, { level: 9 }).length;
    }
    console.log(`web: the whole site (what the offline copy keeps) ${siteRaw} bytes raw, ${siteGz} bytes gzip`);
    console.log(`web: first frame ${firstFrameMs.toFixed(0)} ms after navigation start (${shot})`);

    // -- Offline: once the worker holds the files, a reload needs no network.
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.reload();
    await firstFrame(page, log);
    await context.setOffline(true);
    await page.reload();
    await firstFrame(page, log);
    assert.strictEqual((await state(page)).prefs.LEVEL, 4, 'saved values again after an offline reload');
    await context.setOffline(false);
  } finally {
    await browser.close();
    server.close();
  }
})().catch((e) => {
  console.error('FAIL:', e.message);
  process.exit(1);
});
