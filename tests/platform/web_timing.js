// Prints how soon the page draws its first frame after navigation in headless
// Chromium on loopback: the median of five loads into a fresh browser profile
// (everything from the server) and of five reloads served by the offline
// worker. Figures only; nothing here fails on a slow machine.
'use strict';
const { inBrowser, phone, firstFrame } = require('./lib/browser.js');

const [site] = process.argv.slice(2);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

inBrowser(site, async (browser, url) => {
  const fresh = [];
  for (let i = 0; i < 5; i++) {
    const context = await browser.newContext(phone);
    const page = await context.newPage();
    await page.goto(url);
    fresh.push(await firstFrame(page, []));
    await context.close();
  }
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  await page.goto(url);
  await firstFrame(page, []);
  await page.evaluate(() => navigator.serviceWorker.ready);
  const served = [];
  for (let i = 0; i < 6; i++) {
    await page.reload();
    const ms = await firstFrame(page, []);
    // The first reload is the one that puts the page under its worker.
    if (i > 0) served.push(ms);
  }
  const controlled = await page.evaluate(() => navigator.serviceWorker.controller !== null);
  await context.close();
  const list = (xs) => xs.map((x) => x.toFixed(0)).join(', ');
  console.log(`web: first frame ${median(fresh).toFixed(0)} ms after navigation, median of 5 fresh loads (${list(fresh)})`);
  console.log(`web: first frame ${median(served).toFixed(0)} ms after navigation, median of 5 reloads served by the ` +
              `offline worker${controlled ? '' : ' (NOT under the worker)'} (${list(served)})`);
});
