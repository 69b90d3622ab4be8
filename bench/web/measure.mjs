// The browser build's figures (docs/web.md, "Measured"): what the browser downloads, raw and
// compressed; the time from navigation to the first playable frame in headless Chromium (the
// median of five fresh profiles); the CPU time of a frame in the page on the busiest level; and the
// page's headless stepping of the level, played by the autopilot, against the desktop's, timed the
// same way (?bench beside `dockrun --autopilot --levels N-N --frames M`). Not a test: it prints what
// it measured.
// Usage: node bench/web/measure.mjs WEB_BUILD_DIR DOCKRUN [LEVEL [FRAMES]] (after scripts/web --build and
// scripts/build; the browser tests' node package, tests/web, provides the browser client)
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

import { findChromium, gameState, openPhone, serve, toPage, waitForConsole } from '../../tests/web/browser.mjs';

// Level 18 is won after some 1,580 frames: frames 751-1,500 are all driving.
const [folder, dockrun, level = '18', frames = '1500'] = process.argv.slice(2);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const kb = (n) => `${(n / 1000).toFixed(0)} kB`;

// The download.
for (const name of ['dockrun.wasm', 'dockrun.js', 'dockrun.data', 'index.html', 'sw.js']) {
  const bytes = readFileSync(join(folder, name));
  const gzip = gzipSync(bytes, { level: 9 }).length;
  const brotli = brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length } }).length;
  console.log(`download ${name}: ${kb(bytes.length)}, gzip -9 ${kb(gzip)}, brotli 11 ${kb(brotli)}`);
}

const server = await serve(folder);
const chromium = findChromium();

// From navigation to the first playable frame, in fresh profiles: the data downloaded, the start-up
// done and the level ready to drive.
const starts = [];
for (let i = 0; i < 5; ++i) {
  const session = await openPhone(chromium);
  const at = Date.now();
  await session.page.goto(server.url);
  const ready = await waitForConsole(session, /^level_ready$/, 120);
  const when = (pattern) => session.log.find((l) => pattern.test(l.text))?.time - at;
  if (ready) {
    starts.push({ running: when(/^dockrun \S+ on Web/), startUp: when(/^start-up done/), ready: when(/^level_ready$/),
                  frames: (await gameState(session.page)).frame });
  }
  await session.close();
}
const part = (key) => median(starts.map((s) => s[key]));
console.log(`first playable frame (median of ${starts.length}): ${part('ready')} ms after navigation ` +
            `(the game running at ${part('running')} ms, its start-up done at ${part('startUp')} ms, about ${part('frames')} frames; ` +
            `all: ${starts.map((s) => s.ready).join(', ')} ms)`);

// A frame's CPU time in the page on the level: the time inside each of the browser's frames, the
// wheel held (the truck driving, then against whatever it meets).
{
  const session = await openPhone(chromium);
  await session.page.goto(`${server.url}?level=${level}`);
  await waitForConsole(session, /^level_ready$/, 120);
  await session.page.waitForTimeout(3000);
  const state = await gameState(session.page);
  const toCss = await toPage(session.page, state);
  const cdp = await session.context.newCDPSession(session.page);
  const rim = (degrees) => ({ ...toCss([state.wheel.centre[0] + state.wheel.ring * Math.sin((degrees * Math.PI) / 180),
                                        state.wheel.centre[1] + state.wheel.ring * Math.cos((degrees * Math.PI) / 180)]), id: 1 });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [rim(-8)] });
  for (let d = -6; d <= 0; d += 2) await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [rim(d)] });
  const f = await session.page.evaluate(async () => {
    const cpu = [], gaps = [];
    let start = 0, last = 0;
    Module.preMainLoop = () => {
      start = performance.now();
      if (last) gaps.push(start - last);
      last = start;
    };
    Module.postMainLoop = () => cpu.push(performance.now() - start);
    await new Promise((r) => setTimeout(r, 10000));
    Module.preMainLoop = Module.postMainLoop = undefined;
    return { cpu, gaps };
  });
  const sorted = [...f.cpu].sort((a, b) => a - b);
  console.log(`level ${level} in the page, driving: ${f.cpu.length} frames in 10 s, CPU time a frame median ${median(f.cpu).toFixed(2)} ms, ` +
              `90th percentile ${sorted[Math.floor(sorted.length * 0.9)].toFixed(2)} ms, mean ${(f.cpu.reduce((a, b) => a + b, 0) / f.cpu.length).toFixed(2)} ms; ` +
              `a frame every ${median(f.gaps).toFixed(1)} ms (median)`);
  await session.close();
}

// The level played by the autopilot and stepped headless: the second half of FRAMES frames, in the
// page and on the desktop (two runs, of FRAMES and of half as many frames, apart).
const half = Math.floor(Number(frames) / 2);
const pageRuns = [];
for (let i = 0; i < 3; ++i) {
  const session = await openPhone(chromium);
  await session.page.goto(`${server.url}?bench=${level},${frames}`);
  const line = await waitForConsole(session, /^bench: /, 300);
  const m = line && /frames \d+-\d+: ([\d.]+) ms a frame/.exec(line);
  if (m) pageRuns.push(Number(m[1]));
  await session.close();
}
const nativeRun = (n) => {
  const save = mkdtempSync(join(tmpdir(), 'dockrun-measure-'));
  const at = process.hrtime.bigint();
  spawnSync(dockrun, ['--autopilot', '--levels', `${level}-${level}`, '--frames', String(n), '--save-dir', save, '--log', '-'], { stdio: 'ignore' });
  const ms = Number(process.hrtime.bigint() - at) / 1e6;
  rmSync(save, { recursive: true, force: true });
  return ms;
};
// A desktop run takes a tenth of a second or so: the medians of many runs, so that starting the
// process drops out.
const whole = [], halves = [];
for (let i = 0; i < 15; ++i) {
  whole.push(nativeRun(Number(frames)));
  halves.push(nativeRun(half));
}
const page = median(pageRuns), native = (median(whole) - median(halves)) / (Number(frames) - half);
console.log(`level ${level} played by the autopilot, stepped headless, frames ${half + 1}-${frames}: the page ${page.toFixed(3)} ms a frame ` +
            `(${pageRuns.map((v) => v.toFixed(3)).join(', ')}), the desktop ${native.toFixed(3)} ms a frame (medians of ${whole.length} runs: ` +
            `${median(whole).toFixed(1)} ms for ${frames} frames, ${median(halves).toFixed(1)} ms for ${half}): ${(page / native).toFixed(2)} times the desktop's`);
await server.close();
process.exit(0);
