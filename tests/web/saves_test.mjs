// ?level=N starts at level N, which becomes the saved level; the save is kept in IndexedDB, so the
// page loaded again in the same browser profile starts where the player was, on their second login.
// An address value that is no level number is named in a warning and the saved level plays.
// Usage: node saves_test.mjs WEB_BUILD_DIR
import { existsSync } from 'node:fs';
import { join } from 'node:path';

import { bootLevel, checker, findChromium, finish, openPhone, serve, skip, waitForConsole } from './browser.mjs';

const [folder] = process.argv.slice(2);
if (!folder || !existsSync(join(folder, 'dockrun.js'))) skip(`no web build in ${folder} (scripts/web --build makes it)`);
const chromium = findChromium();
if (!chromium) skip('no chromium on PATH (scripts/web --build installs it)');

const failures = [];
const check = checker(failures);
const server = await serve(folder);
const session = await openPhone(chromium);
try {
  const first = await bootLevel(session, server, '?level=3', 3);
  check(first === 'start-up done: login 1, level 3', `?level=3 starts a fresh player at level 3 (${first})`);
  // Give the background copy to IndexedDB a moment after the level's saves.
  await session.page.waitForTimeout(1500);
  session.log.length = 0;
  const second = await bootLevel(session, server, '?level=zero', 3);
  check(second === 'start-up done: login 2, level 3', `loaded again, the saved player logs in a second time at level 3 (${second})`);
  check((await waitForConsole(session, /^warning: ignoring \?level=zero: not a level number/, 1)) !== null,
        'an address value that is no level number is named in a warning');
  const others = session.errors;
  check(others.length === 0, `no error on the console or the page${others.length ? ':\n  ' + others.join('\n  ') : ''}`);
} finally {
  await finish(session, server, failures);
}
