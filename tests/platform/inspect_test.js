// The inspector page beside the web game (headless Chromium): it lists the
// live objects, shows the selected object's fields and the kinds' statics, and
// an edit made in the panel is what the game runs with at once.
'use strict';
const path = require('path');
const fs = require('fs');
const assert = require('assert');
const { inBrowser, firstFrame, later } = require('./lib/browser.js');

const [site, shots] = process.argv.slice(2);

fs.mkdirSync(shots, { recursive: true });
inBrowser(site, async (browser, url) => {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  const log = [];
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push(String(e)));
  await page.goto(url + 'inspect.html');
  await firstFrame(page, log);
  const inspect = (r) => page.evaluate((q) => window.fizzjet.inspect(q), r);

  // Pick the runner in the tree: its components and fields show.
  await page.getByText('Runner', { exact: true }).first().click();
  await page.waitForFunction(() => document.getElementById('selTitle').textContent === 'Runner');
  const kinds = await page.locator('#comps .kind').allTextContents();
  assert(kinds.includes('Player'), `the runner's components are listed: ${kinds}`);

  // A static edited in the panel is the value the game reads.
  const speed = page.locator('#staticRows tr', { hasText: 'Player.runSpeed' }).locator('input');
  await speed.fill('9');
  await speed.press('Enter');
  await later(page, 2);
  const statics = await inspect({ op: 'statics' });
  assert.strictEqual(statics.find((s) => s.name === 'Player.runSpeed').value, 9, 'the run speed follows the panel');

  // Switching the runner off in the panel takes it out of the running game.
  const active = page.locator('#comps tr', { hasText: 'active' }).first().locator('input');
  await active.uncheck();
  await later(page, 2);
  const off = await page.evaluate(() => window.fizzjet.state());
  assert.strictEqual(off.runner, undefined, 'the game no longer finds its runner');
  const shot = path.join(shots, 'inspector-web.png');
  await page.screenshot({ path: shot });
  await active.check();
  await later(page, 2);
  assert((await page.evaluate(() => window.fizzjet.state())).runner, 'the runner is back');

  // A refused edit says why and leaves the value alone.
  const refused = await inspect({ op: 'setStatic', name: 'Player.runSpeed', value: 'fast' });
  assert.match(refused.error, /runSpeed/, JSON.stringify(refused));
  console.log(`web inspector: edits reach the game (${shot})`);
});
