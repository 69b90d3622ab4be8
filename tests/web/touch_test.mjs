// Touch reaches the game as fingers, through the DevTools protocol's touch events on a phone-sized
// page: one finger holds the wheel and the truck drives (it runs over the first coin of level 1,
// straight ahead), and a second finger taps the gear button while the first is down.
// Usage: node touch_test.mjs WEB_BUILD_DIR
import { bootLevel, waitForConsole, runTest } from './browser.mjs';

// Where the controls are on a 412x915 screen, in CSS pixels (the UI scales from its 1080x1920
// reference by width): the wheel at the bottom right, the gear button at the bottom left.
const kWheel = { x: 297.6, y: 792.5, rim: 62 };
const kGear = { x: 76, y: 811 };
const onRim = (degrees) => ({
  x: kWheel.x + kWheel.rim * Math.sin((degrees * Math.PI) / 180),
  y: kWheel.y - kWheel.rim * Math.cos((degrees * Math.PI) / 180),
});

await runTest({}, async ({ session, server, check }) => {
  const ready = await bootLevel(session, server, '', 1);
  if (check(ready !== null, 'level 1 is ready')) {
    await session.page.waitForTimeout(3000);
    const cdp = await session.context.newCDPSession(session.page);
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    const wheel = (degrees) => ({ ...onRim(degrees), id: 1 });
    // Pressed a little left of the top, then moved to the top: the wheel holds straight, and drives.
    await touch('touchStart', [wheel(-8)]);
    for (let d = -6; d <= 0; d += 2) await touch('touchMove', [wheel(d)]);
    const coin = await waitForConsole(session, /^碰到道具$/, 15);
    check(coin !== null, 'holding the wheel drives the truck over the first coin');
    // A second finger goes down on the gear button while the first holds the wheel; both lift
    // together (the protocol's touch end lifts every finger): the button takes the tap, the
    // wheel its release.
    await touch('touchStart', [wheel(0), { ...kGear, id: 2 }]);
    await session.page.waitForTimeout(200);
    await touch('touchEnd', []);
    check((await waitForConsole(session, /operate_type:gear/, 10)) !== null,
          'a second finger on the gear button switches the gear while the first holds the wheel ("operate_type:gear")');
    check((await waitForConsole(session, /operate_type:steering/, 10)) !== null,
          'the wheel reports its use when let go ("operate_type:steering")');
    const whole = await session.page.evaluate(() => document.fullscreenElement === document.documentElement);
    check(whole, 'the first tap takes the whole screen');
  }
});
