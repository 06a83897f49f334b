// Helpers shared by the browser tests: Debian's Chromium started quietly on a
// closed network beside the built site, a phone-shaped page, the page's first
// frame, and waiting whole frames.
'use strict';
const { chromium } = require('playwright-core');
const { serve } = require('../../../platform/web/serve.js');

function chromiumArgs() {
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return args;
}

// Runs a browser script: serves the site on a free loopback port, starts the
// browser, hands it and the site's address to the script, closes both however
// the script ends, and fails the process with the error's message.
function inBrowser(site, script) {
  (async () => {
    const server = await serve(site);
    const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: chromiumArgs() });
    try {
      await script(browser, `http://127.0.0.1:${server.address().port}/`);
    } finally {
      await browser.close();
      server.close();
    }
  })().catch((e) => {
    console.error('FAIL:', e.message);
    process.exit(1);
  });
}

// A portrait phone's screen: CSS pixels, twice as many device pixels, touch.
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };

// A page in a fresh phone-shaped context, and the lines its console and its
// uncaught errors write, for a failure's message.
async function phonePage(browser) {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  const log = [];
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push(String(e)));
  return { context, page, log };
}

async function firstFrame(page, log) {
  await page.waitForFunction(() => window.fizzjet && window.fizzjet.firstFrameMs !== null, null, { timeout: 20000 })
    .catch(() => { throw new Error(`no first frame:\n${log.join('\n')}`); });
  return page.evaluate(() => window.fizzjet.firstFrameMs);
}

const later = (page, frames) => page.evaluate((n) => new Promise((done) => {
  const step = () => (n-- <= 0 ? done() : requestAnimationFrame(step));
  step();
}), frames);

module.exports = { chromiumArgs, inBrowser, phone, phonePage, firstFrame, later };
