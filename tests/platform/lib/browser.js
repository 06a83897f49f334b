// Helpers shared by the browser tests: Debian's Chromium started quietly on a
// closed network, the page's first frame, and waiting whole frames.
'use strict';

function chromiumArgs() {
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return args;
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

module.exports = { chromiumArgs, firstFrame, later };
