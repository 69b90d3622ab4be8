// What the browser tests share: the web build served on 127.0.0.1, Debian's Chromium started
// headless with a fresh profile through playwright-core (which downloads no browser), the page's
// console kept, and screenshots read back as pixels.
import { spawnSync } from 'node:child_process';
import { createReadStream, existsSync, mkdtempSync, rmSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve, sep } from 'node:path';

/** Exit status CTest reads as "skipped". */
export const SKIP = 77;

const kTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.json': 'application/json', '.webmanifest': 'application/manifest+json',
  '.png': 'image/png', '.svg': 'image/svg+xml',
};

/**
 * Serves folder on 127.0.0.1 at a free port; routes maps a path to a handler(request, response)
 * that answers it in place of a file. Resolves to { url, close }.
 */
export function serve(folder, routes = {}) {
  const root = resolve(folder);
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    if (routes[path]) {
      routes[path](request, response);
      return;
    }
    const file = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
    if (!(file === root || file.startsWith(root + sep)) || !existsSync(file) || !statSync(file).isFile()) {
      response.writeHead(404).end('not found');
      return;
    }
    response.writeHead(200, { 'Content-Type': kTypes[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
    createReadStream(file).pipe(response);
  });
  return new Promise((done, failed) => {
    server.on('error', failed);
    server.listen(0, '127.0.0.1', () => done({
      url: `http://127.0.0.1:${server.address().port}/`,
      close: () => new Promise((closed) => { server.closeAllConnections?.(); server.close(closed); }),
    }));
  });
}

/** The Chromium to drive: $DOCKRUN_CHROMIUM, else chromium on PATH, else null. */
export function findChromium() {
  if (process.env.DOCKRUN_CHROMIUM) return process.env.DOCKRUN_CHROMIUM;
  const found = spawnSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' });
  return found.status === 0 ? found.stdout.trim().split('\n')[0] : null;
}

/** Ends the test as skipped, saying why. */
export function skip(why) {
  console.log(`skipped: ${why}`);
  process.exit(SKIP);
}

/** The phone the tests emulate: CSS pixels and the device's pixel ratio. */
export const kPhone = { width: 412, height: 915, ratio: 2.625 };

/**
 * Starts Chromium headless on a fresh profile with a phone's screen (kPhone unless told: touch,
 * mobile) and opens one page; console errors matching one of expectedErrors are not errors.
 * Resolves to { context, page, log (the console's lines with their time in ms), errors, close }.
 */
export async function openPhone(chromiumPath, expectedErrors = [], phone = kPhone) {
  let playwright;
  try {
    playwright = await import('playwright-core');
  } catch {
    skip('playwright-core is not installed in tests/web (scripts/web --build installs it)');
  }
  const profile = mkdtempSync(join(tmpdir(), 'dockrun-web-test-'));
  const root = process.getuid?.() === 0;
  const context = await playwright.chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath,
    headless: true,
    // The sandbox stays on except for root, where Chromium refuses to start with it.
    chromiumSandbox: !root,
    args: [
      // WebGL 2 on the CPU: there is no GPU here.
      '--enable-unsafe-swiftshader',
      // Nothing but the page on 127.0.0.1 is ever contacted.
      '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--disable-quic', '--disable-default-apps', '--no-default-browser-check',
    ],
    viewport: { width: phone.width, height: phone.height },
    deviceScaleFactor: phone.ratio,
    isMobile: true,
    hasTouch: true,
  });
  const log = [];
  const errors = [];
  const error = (text) => {
    if (!expectedErrors.some((pattern) => pattern.test(text))) errors.push(text);
  };
  const watch = (page) => {
    page.on('console', (m) => {
      log.push({ type: m.type(), text: m.text(), time: Date.now() });
      if (m.type() === 'error') error(`console error: ${m.text()}`);
    });
    page.on('pageerror', (e) => error(`page error: ${e.message}`));
    page.on('crash', () => error('the page crashed'));
    page.on('requestfailed', (r) => error(`request failed: ${r.url()} (${r.failure()?.errorText})`));
    return page;
  };
  const session = {
    context, page: watch(context.pages()[0] || (await context.newPage())), log, errors,
    /** A new tab in the same browser profile takes the page's place (after a crash, say). */
    newPage: async () => (session.page = watch(await context.newPage())),
    close: async () => {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
  return session;
}

/** The game's state as the page's game reports it (app/PageState.h), or {} before it runs. */
export async function gameState(page) {
  return page.evaluate(() => (typeof Module !== 'undefined' && Module._dockrun_state
    ? JSON.parse(Module.UTF8ToString(Module._dockrun_state())) : {}));
}

/** Waits for the game to start at level and for that level to be ready; resolves to the start-up line or null. */
export async function waitForLevel(session, level) {
  const started = await waitForConsole(session, new RegExp(`^start-up done: login \\d+, level ${level}$`), 90);
  if (!started || !(await waitForConsole(session, /^level_ready$/, 60))) return null;
  return started;
}

/** Opens the page at address (relative to the server) and waits for level as waitForLevel does. */
export async function bootLevel(session, server, address, level) {
  await session.page.goto(server.url + address);
  return waitForLevel(session, level);
}

/**
 * The start of a browser test: the web build's folder from the command line, served on 127.0.0.1,
 * with routes of its own (see serve; or a function of the folder giving them), and a phone's page in Chromium (the test is skipped, saying
 * why, when the build, Chromium or playwright-core is missing); errors matching one of
 * expectedErrors are the test's own doing and do not count; phone is the screen (kPhone unless told).
 * Resolves to { args (the rest of the command line), session, server,
 * check (prints an outcome and keeps a failure), end (checks that no error reached the console or
 * the page, prints the tally and exits with it) }.
 */
export async function startTest({ routes = {}, expectedErrors = [], phone = kPhone } = {}) {
  const [folder, ...args] = process.argv.slice(2);
  if (!folder || !existsSync(join(folder, 'dockrun.js'))) skip(`no web build in ${folder} (scripts/web --build makes it)`);
  const chromium = findChromium();
  if (!chromium) skip('no chromium on PATH (scripts/web --build installs it)');
  const failures = [];
  const check = (ok, what) => {
    console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
    if (!ok) failures.push(what);
    return ok;
  };
  const server = await serve(folder, typeof routes === 'function' ? routes(folder) : routes);
  const session = await openPhone(chromium, expectedErrors, phone);
  const end = async () => {
    const errors = session.errors;
    check(errors.length === 0, `no error on the console or the page${errors.length ? ':\n  ' + errors.join('\n  ') : ''}`);
    if (failures.length) {
      console.log("--- the page's console ---");
      for (const line of session.log) console.log(`[${line.type}] ${line.text}`);
    }
    await session.close();
    await server.close();
    console.log(`${failures.length ? 0 : 1} passed, ${failures.length ? 1 : 0} failed`);
    process.exit(failures.length ? 1 : 0);
  };
  return { args, session, server, check, end };
}

/**
 * Waits until the game shows the button named name on panel, where a press reaches it; resolves to
 * its centre in the page's CSS pixels, or null after seconds.
 */
export async function waitForButton(session, panel, name, seconds) {
  const end = Date.now() + seconds * 1000;
  for (; Date.now() < end; await new Promise((r) => setTimeout(r, 100))) {
    const state = await gameState(session.page);
    const button = (state.buttons || []).find((b) => b.panel === panel && b.name === name);
    if (!button) continue;
    const [x0, y0, x1, y1] = button.rect;
    return (await toPage(session.page, state))([(x0 + x1) / 2, (y0 + y1) / 2]);
  }
  return null;
}

/**
 * Turns the game's screen points (pixels from the bottom left, y up, over the canvas, as state
 * has them) into the page's CSS pixels: resolves to a function of [x, y] giving { x, y }.
 */
export async function toPage(page, state) {
  const box = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { x: r.left, y: r.top, width: r.width, height: r.height };
  });
  const [w, h] = state.screen;
  return ([x, y]) => ({ x: box.x + x * (box.width / w), y: box.y + (h - y) * (box.height / h) });
}

/** A finger's tap at a point of the page (CSS pixels), through the DevTools protocol's touch events. */
export async function tap(session, point) {
  const cdp = await session.context.newCDPSession(session.page);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: point.x, y: point.y, id: 1 }] });
  await new Promise((r) => setTimeout(r, 80));
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

/**
 * A browser test: startTest's set-up, then body({ args, session, server, check }), then the end as
 * startTest's end() makes it. A body that throws fails the test, naming its error.
 */
export async function runTest(options, body) {
  const { end, ...test } = await startTest(options);
  try {
    await body(test);
  } catch (e) {
    test.check(false, `the test ran to its end (${e.stack || e})`);
  } finally {
    await end();
  }
}

/** Waits until a console line matches pattern; resolves to the line, or null after seconds. */
export async function waitForConsole(session, pattern, seconds) {
  const end = Date.now() + seconds * 1000;
  for (let seen = 0; Date.now() < end; await new Promise((r) => setTimeout(r, 100))) {
    for (; seen < session.log.length; ++seen) {
      if (pattern.test(session.log[seen].text)) return session.log[seen].text;
    }
    if (session.errors.length) return null;
  }
  return null;
}

/**
 * Reads a PNG screenshot's pixels with the browser's own decoder and returns what tells a picture
 * from a flat fill: the luminance's standard deviation (0..255) and the count of distinct colours
 * (each channel to 5 bits), with width and height.
 */
export async function pictureStats(page, png) {
  return page.evaluate(async (base64) => {
    const image = new Image();
    image.src = `data:image/png;base64,${base64}`;
    await image.decode();
    const canvas = new OffscreenCanvas(image.naturalWidth, image.naturalHeight);
    const g = canvas.getContext('2d');
    g.drawImage(image, 0, 0);
    const { data } = g.getImageData(0, 0, canvas.width, canvas.height);
    let sum = 0, squares = 0;
    const colours = new Set();
    const n = data.length / 4;
    for (let i = 0; i < data.length; i += 4) {
      const y = 0.2126 * data[i] + 0.7152 * data[i + 1] + 0.0722 * data[i + 2];
      sum += y;
      squares += y * y;
      colours.add(((data[i] >> 3) << 10) | ((data[i + 1] >> 3) << 5) | (data[i + 2] >> 3));
    }
    const mean = sum / n;
    return { width: canvas.width, height: canvas.height, deviation: Math.sqrt(Math.max(0, squares / n - mean * mean)), colours: colours.size };
  }, png.toString('base64'));
}
