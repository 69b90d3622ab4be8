// ?autopilot=A-B plays levels A to B through the on-screen controls in the page and prints the
// lines `dockrun --autopilot --levels A-B` prints, to the console; ?seed=N seeds the game as --seed
// does. The page steps the desktop's clock, so level 1 plays as on the desktop for the same seed and
// screen, to the same line; later levels may part from the desktop's by the C libraries' rounding
// (docs/web.md, "Determinism"), so theirs are only won.
// Usage: node autopilot_test.mjs WEB_BUILD_DIR DOCKRUN
import { spawnSync } from 'node:child_process';

import { gameState, runTest, waitForConsole } from './browser.mjs';

// "level 2: won in 23.5 s, 0 hits (1 plan, 0.070 s of planning)" without the planning's wall-clock time.
const played = (line) => line.replace(/, [\d.]+ s of planning\)$/, ')');

// The phone's screen at a pixel ratio of 1, a seventh of the pixels to draw on the CPU: the
// autopilot plays on a 412x915 screen, and the desktop with it.
await runTest({ phone: { width: 412, height: 915, ratio: 1 } }, async ({ args, session, server, check }) => {
  const [dockrun] = args;
  await session.page.goto(server.url + '?autopilot=1-3&seed=7');
  check((await waitForConsole(session, /^dockrun \S+ on Web, seed 7$/, 60)) !== null, '?seed=7 seeds the game ("... seed 7")');
  const summary = await waitForConsole(session, /^autopilot: \d+ of \d+ levels? won/, 240);
  check(summary !== null && summary.startsWith('autopilot: 3 of 3 levels won'), `the autopilot wins levels 1 to 3 in the page (${summary})`);
  const lines = session.log.map((l) => l.text).filter((t) => /^level \d+: /.test(t));
  check(lines.length === 3 && lines.every((l, i) => l.startsWith(`level ${i + 1}: won in `)),
        `a line a level, as the desktop prints it:\n  ${lines.join('\n  ')}`);
  const { screen } = await gameState(session.page);
  const desktop = spawnSync(dockrun, ['--autopilot', '--levels', '1-3', '--seed', '7', '--size', `${screen[0]}x${screen[1]}`, '--log', '-'],
                            { encoding: 'utf8', timeout: 120000 });
  const theirs = desktop.stdout.split('\n').filter((t) => /^level \d+: /.test(t));
  check(desktop.status === 0 && theirs.length === 3 && played(theirs[0]) === played(lines[0] || ''),
        `the desktop's run on the page's screen (${screen.join('x')}) plays level 1 alike: ${theirs[0]}`);
});
