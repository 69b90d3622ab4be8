// The web build boots in a phone-sized headless Chromium: the loading screen shows the data's
// download, the game starts level 1
// with no error on the console, the canvas fills the screen at the device's pixel ratio and shows
// the level (a picture, not a flat fill). Usage: node boot_test.mjs WEB_BUILD_DIR [SCREENSHOT.png]
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { pictureStats, runTest, waitForConsole, waitForLevel } from './browser.mjs';

// The data comes at about 4 MB/s, so that the loading screen shows its progress for a while.
const slowData = (folder) => ({
  '/dockrun.data': (request, response) => {
    const data = readFileSync(join(folder, 'dockrun.data'));
    response.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': data.length });
    let sent = 0;
    const more = () => {
      if (sent >= data.length || response.destroyed) return void response.end();
      response.write(data.subarray(sent, (sent += 200000)));
      setTimeout(more, 50);
    };
    more();
  },
});

await runTest({ routes: slowData }, async ({ args, session, server, check }) => {
  const [shotPath] = args;
  // The loading screen while the data downloads: the bar and its share, neither empty nor full.
  await session.page.goto(server.url);
  const shares = new Set();
  for (let i = 0; i < 100 && !shares.has('done'); ++i) {
    shares.add(await session.page.evaluate(() => {
      const m = /Loading… (\d+)%/.exec(document.getElementById('status').textContent);
      return m ? `${m[1]}% ${document.getElementById('fill').style.width}` : /Starting/.test(document.getElementById('status').textContent) ? 'done' : 'waiting';
    }));
    await session.page.waitForTimeout(50);
  }
  const midway = [...shares].filter((t) => /^([1-9]\d?)% [\d.]+%$/.test(t));
  check(midway.length >= 2, `the loading screen shows the download's progress (${midway.slice(0, 4).join(', ')} …)`);
  const ready = await waitForLevel(session, 1);
  if (check(ready !== null, 'the game boots to level 1 and the level is ready ("start-up done: ... level 1", "level_ready")')) {
    // The level's opening: the cover lifts and the camera settles.
    await session.page.waitForTimeout(3000);
    const layout = await session.page.evaluate(() => {
      const c = document.getElementById('canvas');
      const box = c.getBoundingClientRect();
      return {
        css: [box.width, box.height], buffer: [c.width, c.height], ratio: devicePixelRatio,
        loading: getComputedStyle(document.getElementById('loading')).display,
        scroll: [document.scrollingElement.scrollWidth, document.scrollingElement.scrollHeight],
      };
    });
    check(layout.css[0] === 412 && layout.css[1] === 915, `the canvas fills the 412x915 screen (${layout.css.join('x')})`);
    check(Math.abs(layout.buffer[0] - 412 * 2.625) <= 1 && Math.abs(layout.buffer[1] - 915 * 2.625) <= 1,
          `the canvas draws at the device's pixel ratio ${layout.ratio} (${layout.buffer.join('x')})`);
    check(layout.loading === 'none', 'the loading screen is gone');
    check(layout.scroll[0] <= 412 && layout.scroll[1] <= 915, `the page has nothing to scroll (${layout.scroll.join('x')})`);
    // Turned on its side and back: the page asks for the phone upright, and the canvas follows
    // each size at the device's pixel ratio.
    const measure = () => session.page.evaluate(() => {
      const c = document.getElementById('canvas');
      const box = c.getBoundingClientRect();
      return { css: [Math.round(box.width), Math.round(box.height)], buffer: [c.width, c.height],
               rotate: getComputedStyle(document.getElementById('rotate')).display };
    });
    await session.page.setViewportSize({ width: 915, height: 412 });
    await session.page.waitForTimeout(500);
    const side = await measure();
    check(side.rotate !== 'none' && side.css[1] === 412 && Math.abs(side.buffer[1] - 412 * 2.625) <= 1,
          `on its side the page asks to turn the phone upright and the canvas follows (${side.css.join('x')} css, ${side.buffer.join('x')})`);
    await session.page.setViewportSize({ width: 412, height: 915 });
    await session.page.waitForTimeout(500);
    const upright = await measure();
    check(upright.rotate === 'none' && Math.abs(upright.buffer[0] - 412 * 2.625) <= 1 && Math.abs(upright.buffer[1] - 915 * 2.625) <= 1,
          `upright again the canvas fills the screen (${upright.buffer.join('x')})`);
    await session.page.waitForTimeout(500);
    const png = await session.page.screenshot({ type: 'png' });
    if (shotPath) writeFileSync(shotPath, png);
    const picture = await pictureStats(session.page, png);
    check(picture.deviation > 12 && picture.colours > 200,
          `the screen shows the level, not a flat fill (luminance deviation ${picture.deviation.toFixed(1)}, ${picture.colours} colours, ${picture.width}x${picture.height})`);
    // The page hidden and shown again, as when a phone switches to another app and back.
    const visibility = (hidden) => session.page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { value: h, configurable: true });
      Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await visibility(true);
    check((await waitForConsole(session, /^app paused$/, 5)) !== null, 'a hidden page pauses the game ("app paused")');
    await visibility(false);
    check((await waitForConsole(session, /^app resumed$/, 5)) !== null, 'shown again, it resumes ("app resumed")');
  }
});
