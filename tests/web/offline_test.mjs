// The page installs to the home screen and plays offline: Chromium finds nothing that keeps it from
// being installed (its manifest and icons, the offline worker), and once the worker has cached the
// game, the page loaded again with the network gone boots to the level as before.
// Usage: node offline_test.mjs WEB_BUILD_DIR
import { bootLevel, runTest } from './browser.mjs';

await runTest({}, async ({ session, server, check }) => {
  const online = await bootLevel(session, server, '', 1);
  check(online !== null, 'the game boots online');
  const cdp = await session.context.newCDPSession(session.page);
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  check(installabilityErrors.length === 0,
        `the page can be installed (${installabilityErrors.map((e) => e.errorId).join(', ') || 'no installability error'})`);
  const cached = await session.page.evaluate(async () => {
    const timeout = new Promise((r) => setTimeout(() => r(null), 20000));
    if (!(await Promise.race([navigator.serviceWorker.ready, timeout]))) return 0;
    for (let i = 0; i < 100; ++i) {
      const names = (await (await caches.open('dockrun')).keys()).map((r) => new URL(r.url).pathname);
      if (['/dockrun.js', '/dockrun.wasm', '/dockrun.data', '/index.html'].every((n) => names.includes(n))) return names.length;
      await new Promise((r) => setTimeout(r, 200));
    }
    return 0;
  });
  if (check(cached > 0, `the offline worker keeps the page, the program and the data (${cached} files)`)) {
    await server.close();
    await session.context.setOffline(true);
    session.log.length = 0;
    const offline = await bootLevel(session, server, '', 1);
    check(offline === 'start-up done: login 2, level 1', `with the network gone the page loads again and plays (${offline})`);
  }
});
