// Two tabs of the game on one browser profile: the second waits with a notice
// while the first plays, so it cannot write over the first one's progress,
// and starts, with the progress as the first tab left it, once that closes.
'use strict';

const assert = require('assert');
const { inBrowser, firstFrame, later } = require('./lib/browser.js');

const [site] = process.argv.slice(2);

inBrowser(site, async (browser, url) => {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true });
  const open = async () => {
    const page = await context.newPage();
    const log = [];
    page.on('console', (m) => log.push(m.text()));
    await page.goto(url);
    return { page, log };
  };
  const first = await open();
  await firstFrame(first.page, first.log);
  const second = await open();
  await second.page.waitForFunction(() => !document.getElementById('elsewhere').hidden);
  await later(second.page, 60);
  assert.strictEqual(await second.page.evaluate(() => window.fizzjet.firstFrameMs), null,
                     'the second tab must not start its game while the first plays');
  assert.strictEqual(await second.page.evaluate(() => typeof Module.ccall), 'undefined',
                     'the second tab must not even load the game');

  // What the first tab saves while the second waits is what the second plays from.
  const level = await first.page.evaluate(() => window.fizzjet.state().prefs.LEVEL || 0);
  await first.page.evaluate((l) => localStorage.setItem('fizzjet:LEVEL', `i:${l + 3}`), level);
  await first.page.close();
  await firstFrame(second.page, second.log);
  assert(await second.page.evaluate(() => document.getElementById('elsewhere').hidden), 'the notice goes');
  const prefs = await second.page.evaluate(() => window.fizzjet.state().prefs);
  assert.strictEqual(prefs.LEVEL, level + 3, `the second tab reads the progress afresh: ${JSON.stringify(prefs)}`);
  console.log('web tabs: a second tab waits while the first plays and starts with its progress once it closes');
});
