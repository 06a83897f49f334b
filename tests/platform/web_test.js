// The web build in a phone browser: loads, draws its first frame, and the
// canvas is cleared to the sky colour.
'use strict';
const path = require('path');
const fs = require('fs');
const assert = require('assert');
const { chromium } = require('playwright-core');
const { serve } = require('../../platform/web/serve.js');

const [site, shots] = process.argv.slice(2);

function chromiumArgs() {
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return args;
}

// Reads pixels of a PNG screenshot by drawing it in the page itself.
async function pixelsOf(page, png, points) {
  return page.evaluate(async ({ b64, points }) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    return points.map(([x, y]) => Array.from(g.getImageData(x, y, 1, 1).data.slice(0, 3)));
  }, { b64: png.toString('base64'), points });
}

function near(got, want, what) {
  assert(got.every((v, i) => Math.abs(v - want[i]) <= 8), `${what}: got ${got}, expected ${want}`);
}

(async () => {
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
    await page.goto(url);
    await page.waitForFunction(() => window.fizzjet && window.fizzjet.firstFrameMs !== null, null,
                               { timeout: 20000 }).catch((e) => { throw new Error(`no first frame: ${log.join('\n')}`); });
    const firstFrameMs = await page.evaluate(() => window.fizzjet.firstFrameMs);
    const canvas = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      return { w: c.width, h: c.height };
    });
    assert.deepStrictEqual(canvas, { w: 780, h: 1688 }, 'drawing buffer follows the viewport and pixel ratio');

    fs.mkdirSync(shots, { recursive: true });
    const shot = path.join(shots, 'web.png');
    const png = await page.screenshot({ path: shot });
    const [centre, corner] = await pixelsOf(page, png, [[390, 844], [4, 4]]);
    near(centre, [135, 206, 249], 'centre of the canvas');
    near(corner, [135, 206, 249], 'corner of the canvas');
    console.log(`web: first frame ${firstFrameMs.toFixed(0)} ms after navigation start (${shot})`);
  } finally {
    await browser.close();
    server.close();
  }
})().catch((e) => {
  console.error('FAIL:', e.message);
  process.exit(1);
});
