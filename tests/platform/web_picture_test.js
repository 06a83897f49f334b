// The page decodes a downloaded cross-promotion picture with the browser's
// own decoder: a PNG one pixel wide, red over blue, arrives with its rows
// bottom to top; a file that is no picture and a broken PNG are reported and
// the game goes on.
'use strict';
const assert = require('assert');
const { inBrowser, firstFrame, later } = require('./lib/browser.js');

const [site] = process.argv.slice(2);

inBrowser(site, async (browser, url) => {
  // Without the offline worker, so the page's own requests meet the routes.
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, serviceWorkers: 'block' });
  const maker = await context.newPage();
  await maker.goto(url + 'manifest.webmanifest');
  const redOverBlue = Buffer.from(await maker.evaluate(() => {
    const c = document.createElement('canvas');
    c.width = 1;
    c.height = 2;
    const g = c.getContext('2d');
    g.fillStyle = '#f00';
    g.fillRect(0, 0, 1, 1);
    g.fillStyle = '#00f';
    g.fillRect(0, 1, 1, 1);
    return c.toDataURL('image/png').split(',')[1];
  }), 'base64');
  await maker.close();

  const play = async (picture) => {
    const page = await context.newPage();
    const log = [];
    page.on('console', (m) => log.push(m.text()));
    await page.route('**/remote_config.json', (r) => r.fulfill({ contentType: 'application/json',
      body: JSON.stringify({ MORVANE_ADS_IMAGE: 'promo.png', MORVANE_ADS_GAME_ANDROID: 'https://store.example/game' }) }));
    await page.route('**/promo.png', (r) => r.fulfill({ contentType: 'image/png', body: picture }));
    await page.goto(url);
    await firstFrame(page, log);
    const start = Date.now();
    for (;;) {
      const s = await page.evaluate(() => window.fizzjet.state());
      const failed = log.find((l) => l.startsWith('promo.png: '));
      if (s.promoPicture || failed) {
        await page.close();
        return { picture: s.promoPicture, failed };
      }
      if (Date.now() - start > 10000) throw new Error(`no picture and no report:\n${log.join('\n')}`);
      await later(page, 1);
    }
  };

  const shown = await play(redOverBlue);
  assert.deepStrictEqual(shown.picture, { width: 1, height: 2, bottomLeft: [0, 0, 255, 255] },
                         'the picture arrives whole, its bottom row first');
  const notPicture = await play(Buffer.from('<html>no picture</html>'));
  assert.strictEqual(notPicture.failed, 'promo.png: not an image: unknown image type');
  assert.strictEqual(notPicture.picture, undefined);
  const broken = await play(Buffer.concat([redOverBlue.subarray(0, 40), Buffer.alloc(40)]));
  assert.strictEqual(broken.failed, 'promo.png: not an image: the browser cannot decode it');
  console.log('web: a downloaded picture is decoded by the browser; a file that is none and a broken one are reported');
});
