// Saves survive a reload and a crashed tab. Level 1 won in the page (by the autopilot) and left
// with Next keeps level 2 and the coins won for the page loaded again. Then the tab's renderer is
// crashed ten times (the DevTools protocol's Page.crash) while saves are being written: five times
// just after the start-up saved the login, five times just after Next saved the win's coins and
// the next level. Every reopening reads a record the game saved, the last one or one before it:
// never a damaged one, and never a first launch again.
// Usage: node crash_test.mjs WEB_BUILD_DIR
import { gameState, runTest, tap, waitForButton, waitForConsole } from './browser.mjs';

const kStartUp = /^start-up done: login (\d+), level (\d+)$/;

// The phone's screen at a pixel ratio of 1: a seventh of the pixels to draw on the CPU, and the
// saves are the same.
await runTest({ expectedErrors: [/^the page crashed$/], phone: { width: 412, height: 915, ratio: 1 } }, async ({ session, server, check }) => {
  // Loads the page (a fresh tab in the same profile when the last one crashed) and reads the record
  // it started from: { login, level, gold } as saved before this start (the start-up counts one more
  // login), or null when the game did not start.
  async function open(address) {
    session.log.length = 0;
    await session.page.goto(server.url + address);
    const line = await waitForConsole(session, kStartUp, 90);
    if (!line) return null;
    const [, login, level] = kStartUp.exec(line).map(Number);
    const state = await gameState(session.page);
    return { login: login - 1, level, gold: state.gold };
  }

  async function crashAfter(ms) {
    const crashed = session.page;
    const cdp = await session.context.newCDPSession(crashed);
    const gone = new Promise((r) => crashed.once('crash', r));
    await new Promise((r) => setTimeout(r, ms));
    // The renderer dies before it can answer.
    cdp.send('Page.crash').catch(() => {});
    await Promise.race([gone, new Promise((r) => setTimeout(r, 10000))]);
    await session.newPage();
    crashed.close().catch(() => {});
  }

  // The saves are in IndexedDB once no copy runs.
  async function waitForSavesStored() {
    await session.page.waitForFunction(() => Module.dockrunStorage && !Module.dockrunStorage.busy, null, { timeout: 20000 });
  }

  const text = (r) => (r ? `login ${r.login}, level ${r.level}, ${r.gold} coins` : 'no start');
  // A record the game saved: exactly, or with its coins anywhere in a span (picked up as it drove).
  const record = (login, level, gold, most = gold) => ({
    text: `login ${login}, level ${level}, ${gold === most ? gold : `${gold}-${most}`} coins`,
    is: (r, levelKnown = true) => r.login === login && (!levelKnown || r.level === level) && r.gold >= gold && r.gold <= most,
  });
  const oneOf = (saved, r, levelKnown = true) => r !== null && saved.some((s) => s.is(r, levelKnown));
  const listed = (saved) => saved.map((s) => s.text).join(' | ');
  const damaged = () => session.log.filter((l) => /damaged save file|does not decipher|unreadable/.test(l.text)).map((l) => l.text);

  // Level 1 played to its victory panel; Next pressed by a tap. Resolves to the coins held at the tap
  // (those picked up on the way) and after it (with the win's), or null when the game got nowhere.
  async function winLevelOne() {
    const summary = await waitForConsole(session, /^autopilot: \d+ of \d+ levels? won/, 120);
    const next = summary && (await waitForButton(session, 'victory_panel', 'btn_next', 20));
    if (!next) return null;
    const before = (await gameState(session.page)).gold;
    await tap(session, next);
    return { before, after: before + 300 };
  }
  // The plain case: won, Next, reloaded.
  const fresh = await open('?autopilot=1-1');
  check(fresh !== null && fresh.login === 0, `a fresh profile starts a first launch (${text(fresh)})`);
  const won = await winLevelOne();
  if (check(won !== null, 'the autopilot wins level 1 and Next is tapped')) {
    await session.page.waitForFunction(() => JSON.parse(Module.UTF8ToString(Module._dockrun_state())).level === 2, null, { timeout: 30000 });
    const paid = (await gameState(session.page)).gold;
    check(paid === won.after, `Next pays the win's 300 coins (${won.before} -> ${paid})`);
    await waitForSavesStored();
    const reloaded = await open('');
    check(reloaded !== null && reloaded.login === 1 && reloaded.level === 2 && reloaded.gold === paid,
          `loaded again, the page goes on at level 2 with the coins won (${text(reloaded)})`);

    // Ten crashes. Each load's start is checked against what the load before it could have saved.
    // What the load before could have left: the record it read, or what it saved itself.
    const startedFrom = (r) => [record(r.login, r.level, r.gold), record(r.login + 1, r.level, r.gold)];
    let saved = startedFrom(reloaded);
    let after = 'the reload';
    for (let round = 0; round < 5; ++round) {
      // A crash while the start-up's saves are copied to IndexedDB: at once, or up to 3 s later (a
      // copy takes a second or more while headless Chromium draws the game on the CPU).
      const start = await open('');
      check(oneOf(saved, start) && damaged().length === 0,
            `reopened after ${after}: ${text(start)}, one of the records saved (${listed(saved)})${damaged().join('; ')}`);
      if (!oneOf(saved, start)) break;
      saved = startedFrom(start);
      const startDelay = [0, 200, 600, 1500, 3000][round];
      await crashAfter(startDelay);
      after = `a crash ${startDelay} ms after the start-up`;
      // A crash just after Next: the coins and the next level being saved. Level 1 is asked for,
      // so the record's level is not seen here.
      const play = await open('?autopilot=1-1');
      check(oneOf(saved, play, false) && damaged().length === 0,
            `reopened after ${after}: ${text(play)} at level 1 as asked, one of the records saved (${listed(saved)})${damaged().join('; ')}`);
      if (!oneOf(saved, play, false)) break;
      const win = await winLevelOne();
      if (!check(win !== null, `round ${round + 1}: level 1 won again and Next tapped`)) break;
      const nextDelay = [0, 400, 1000, 2000, 4000][round];
      await crashAfter(nextDelay);
      after = `a crash ${nextDelay} ms after Next`;
      // What that load may have saved: its start at level 1, with the coins picked up as it drove,
      // then the win's coins at level 1 and at level 2.
      const login = play.login + 1;
      saved = [...saved.filter((s) => s.is(play, false)), record(login, 1, play.gold, win.before), record(login, 1, win.after),
               record(login, 2, win.after)];
    }
    const final = await open('');
    check(oneOf(saved, final) && damaged().length === 0,
          `reopened after ${after}: ${text(final)}, one of the records saved (${listed(saved)})${damaged().join('; ')}`);
    check(final !== null && final.login > reloaded.login, `never a first launch again (login ${final?.login + 1})`);
  }
});
