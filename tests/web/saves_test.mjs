// ?level=N starts at level N, which becomes the saved level; the save is kept in IndexedDB, so the
// page loaded again in the same browser profile starts where the player was, on their second login.
// An address value that is no level number is named in a warning and the saved level plays.
// Usage: node saves_test.mjs WEB_BUILD_DIR
import { bootLevel, waitForConsole, runTest } from './browser.mjs';

await runTest({}, async ({ session, server, check }) => {
  const first = await bootLevel(session, server, '?level=3', 3);
  check(first === 'start-up done: login 1, level 3', `?level=3 starts a fresh player at level 3 (${first})`);
  // Give the background copy to IndexedDB a moment after the level's saves.
  await session.page.waitForTimeout(1500);
  session.log.length = 0;
  const second = await bootLevel(session, server, '?level=zero', 3);
  check(second === 'start-up done: login 2, level 3', `loaded again, the saved player logs in a second time at level 3 (${second})`);
  check((await waitForConsole(session, /^warning: ignoring \?level=zero: invalid value 'zero' for --level \(levels go from 1 to \d+\)$/, 1)) !== null,
        'an address value that is no level number is named in a warning, as the desktop names it');
});
