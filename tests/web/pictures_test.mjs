// Pictures of the game at phone sizes in Chromium's mobile emulation (360x800 at a pixel ratio of
// 3, 412x915 at 2.625, 390x844 at 3 with a notch's safe area): a level at its start with the home
// bar, the settings, the level in play, the defeat and the victory, each as a player reaches it by
// touch (the victory by the autopilot). Each picture shows the game, and every button the player
// can press there, the driving wheel's ring too, stands clear of the screen's edges (and of the
// notch and the home bar's strip) by a margin.
// Usage: node pictures_test.mjs WEB_BUILD_DIR [PICTURES_DIR] (default: web-shots beside the build)
import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';

import { gameState, pictureStats, runTest, tap, toPage, waitForButton, waitForConsole, waitForLevel } from './browser.mjs';

const kPhones = [
  { width: 360, height: 800, ratio: 3 },
  { width: 412, height: 915, ratio: 2.625 },
  { width: 390, height: 844, ratio: 3, safe: { top: 47, bottom: 34 } },
];
// The play between the pictures, at a pixel ratio of 1: a seventh of the pixels to draw on the CPU.
const kPlay = { width: 412, height: 915, ratio: 1 };
// CSS pixels a button keeps from every edge of the (safe) screen, clear of rounded corners and of
// the edge a thumb slides in from (the settings button stands 11.7 px from the right edge at 360).
const kMargin = 10;

await runTest({ phone: kPlay }, async ({ args, session, server, check }) => {
  const folder = args[0] || join(dirname(resolve(process.argv[2])), 'web-shots');
  mkdirSync(folder, { recursive: true });
  const cdp = await session.context.newCDPSession(session.page);
  const phone = async (p) => {
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: p.safe || {} });
    await cdp.send('Emulation.setDeviceMetricsOverride', { width: p.width, height: p.height, deviceScaleFactor: p.ratio, mobile: true });
  };
  // The game's drawing buffer on a phone: the safe area at the pixel ratio.
  const bufferWidth = (p) => Math.round((p.width - (p.safe?.left || 0) - (p.safe?.right || 0)) * p.ratio);
  const state = () => gameState(session.page);
  const until = async (done, seconds) => {
    for (const end = Date.now() + seconds * 1000; Date.now() < end; await session.page.waitForTimeout(200)) {
      if (done(await state())) return true;
    }
    return false;
  };

  // The moment on every phone: the picture, and the buttons of the panels named, in CSS pixels.
  async function pictures(moment, panels) {
    for (const p of kPhones) {
      const size = `${p.width}x${p.height}`;
      await phone(p);
      // The canvas follows the new size at the next frames; the panels lay out again.
      await until((s) => s.screen && Math.abs(s.screen[0] - bufferWidth(p)) <= 1 &&
                         Math.abs(s.screen[1] - Math.round((p.height - (p.safe?.top || 0) - (p.safe?.bottom || 0)) * p.ratio)) <= 1, 10);
      await session.page.waitForTimeout(1200);
      const { data } = await cdp.send('Page.captureScreenshot', { format: 'png' });
      const png = Buffer.from(data, 'base64');
      writeFileSync(join(folder, `${moment}_${size}.png`), png);
      const picture = await pictureStats(session.page, png);
      check(Math.abs(picture.width - Math.round(p.width * p.ratio)) <= 2 && picture.deviation > 12 && picture.colours > 200,
            `${moment} on ${size}: a picture of the game (${picture.width}x${picture.height}, luminance deviation ${picture.deviation.toFixed(1)}, ${picture.colours} colours)`);
      const s = await state();
      const toCss = await toPage(session.page, s);
      const shown = s.buttons.filter((b) => panels.includes(b.panel));
      const safe = { x0: p.safe?.left || 0, y0: p.safe?.top || 0, x1: p.width - (p.safe?.right || 0), y1: p.height - (p.safe?.bottom || 0) };
      const boxes = shown.map((b) => {
        const a = toCss([b.rect[0], b.rect[1]]), c = toCss([b.rect[2], b.rect[3]]);
        return { name: `${b.panel}/${b.name}`, x0: Math.min(a.x, c.x), y0: Math.min(a.y, c.y), x1: Math.max(a.x, c.x), y1: Math.max(a.y, c.y) };
      });
      if (s.wheel && panels.includes('truck_control_ui')) {
        const c = toCss(s.wheel.centre), r = s.wheel.ring * (p.width / s.screen[0]);
        boxes.push({ name: 'the wheel\'s ring', x0: c.x - r, y0: c.y - r, x1: c.x + r, y1: c.y + r });
      }
      const off = boxes.filter((b) => b.x0 < safe.x0 + kMargin || b.y0 < safe.y0 + kMargin || b.x1 > safe.x1 - kMargin || b.y1 > safe.y1 - kMargin);
      const where = (b) => `${b.name} at ${[b.x0, b.y0, b.x1, b.y1].map((v) => v.toFixed(0)).join(',')}`;
      check(panels.every((panel) => s.panels.includes(panel)) && boxes.length > 0 && off.length === 0,
            `${moment} on ${size}${p.safe ? ' (safe area ' + [safe.x0, safe.y0, safe.x1, safe.y1].join(',') + ')' : ''}: ${boxes.length} buttons, ` +
            `each ${kMargin} px or more from the edges${off.length ? ': not ' + off.map(where).join('; ') : ''}`);
    }
    await phone(kPlay);
    await until((s) => s.screen && Math.abs(s.screen[0] - bufferWidth(kPlay)) <= 1, 10);
  }

  // The driving controls by touch, where the game shows them.
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  // False when the wheel is not there to hold (the level has ended).
  async function holdWheel() {
    if (!(await until((s) => s.wheel || s.panels.includes('defeat_panel'), 10))) throw new Error('the wheel cannot be held');
    const s = await state();
    if (!s.wheel) return false;
    const toCss = await toPage(session.page, s);
    const at = (degrees) => ({ ...toCss([s.wheel.centre[0] + s.wheel.ring * Math.sin((degrees * Math.PI) / 180),
                                         s.wheel.centre[1] + s.wheel.ring * Math.cos((degrees * Math.PI) / 180)]), id: 1 });
    await touch('touchStart', [at(-8)]);
    for (let d = -6; d <= 0; d += 2) await touch('touchMove', [at(d)]);
    return true;
  }
  async function switchGear() {
    const gear = await waitForButton(session, 'truck_control_ui', 'btn_drive', 5) || await waitForButton(session, 'truck_control_ui', 'btn_back', 5);
    if (gear) await tap(session, gear);
  }

  // Level 4 at its start: the home bar over the level.
  await session.page.goto(server.url + '?level=4');
  if (!check((await waitForLevel(session, 4)) !== null, 'level 4 is ready')) return;
  await session.page.waitForTimeout(3000);
  await pictures('level_start', ['home_panel', 'truck_control_ui']);

  // The settings, from the home bar's button, and closed again.
  const settings = await waitForButton(session, 'home_panel', 'btn_set', 5);
  if (check(settings !== null, 'the home bar has its settings button')) {
    await tap(session, settings);
    if (check(await until((s) => s.panels.includes('set_panel'), 5), 'a tap opens the settings')) {
      await session.page.waitForTimeout(800);
      await pictures('settings', ['set_panel']);
      const close = (await state()).buttons.find((b) => b.panel === 'set_panel' && /close|back|ok/.test(b.name));
      if (check(close !== undefined, `the settings can be closed (${close?.name})`)) {
        await tap(session, await waitForButton(session, 'set_panel', close.name, 5));
        check(await until((s) => !s.panels.includes('set_panel'), 5), 'a tap closes the settings');
      }
    }
  }

  // In play: the wheel held, the truck rolling, the game panel up.
  await session.page.waitForTimeout(800);
  await holdWheel();
  await session.page.waitForTimeout(1500);
  await touch('touchEnd', []);
  await pictures('in_game', ['game_panel', 'home_panel', 'truck_control_ui']);

  // The defeat: driven into the containers until the truck is wrecked, backing off after each hit
  // (or, on a slow machine, out of the level's time).
  for (let hits = 0; hits < 6 && !(await state()).panels.includes('defeat_panel'); ++hits) {
    const health = (await state()).health;
    if (!(await holdWheel())) break;
    await until((s) => s.health !== health, 12);
    await touch('touchEnd', []);
    if ((await state()).panels.includes('defeat_panel')) break;
    await session.page.waitForTimeout(500);
    await switchGear();
    if (!(await holdWheel())) break;
    await session.page.waitForTimeout(1200);
    await touch('touchEnd', []);
    await session.page.waitForTimeout(500);
    await switchGear();
  }
  if (check(await until((s) => s.buttons.some((b) => b.panel === 'defeat_panel' && b.name === 'btn_retry'), 10),
            'driven into the containers, the level is lost and the defeat panel offers Retry')) {
    await session.page.waitForTimeout(1000);
    await pictures('defeat', ['defeat_panel']);
  }

  // The victory: level 1 won by the autopilot, its panel left up.
  session.log.length = 0;
  await session.page.goto(server.url + '?autopilot=1-1');
  if (check((await waitForConsole(session, /^autopilot: 1 of 1 level won/, 120)) !== null, 'the autopilot wins level 1')) {
    if (check((await waitForButton(session, 'victory_panel', 'btn_next', 20)) !== null, 'the victory panel offers Next')) {
      await session.page.waitForTimeout(1000);
      await pictures('victory', ['victory_panel']);
    }
  }
});
