// Touch reaches the game as fingers, through the DevTools protocol's touch events on a phone-sized
// page: a second finger taps the gear button while the first holds the wheel, and the wheel held
// drives the truck (it runs over the first coin of level 2, straight ahead).
// Usage: node touch_test.mjs WEB_BUILD_DIR
import { bootLevel, gameState, runTest, toPage, waitForConsole } from './browser.mjs';

// Where the wheel is on a 412x915 screen, in CSS pixels (the UI scales from its 1080x1920
// reference by width): at the bottom right. The gear button is where the game shows it.
const kWheel = { x: 297.6, y: 792.5, rim: 62 };
const onRim = (degrees) => ({
  x: kWheel.x + kWheel.rim * Math.sin((degrees * Math.PI) / 180),
  y: kWheel.y - kWheel.rim * Math.cos((degrees * Math.PI) / 180),
});

// At a pixel ratio of 1: a seventh of the pixels to draw on the CPU.
await runTest({ phone: { width: 412, height: 915, ratio: 1 } }, async ({ session, server, check }) => {
  const ready = await bootLevel(session, server, '?level=2', 2);
  if (check(ready !== null, 'level 2 is ready')) {
    await session.page.waitForTimeout(3000);
    const cdp = await session.context.newCDPSession(session.page);
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    const wheel = (degrees) => ({ ...onRim(degrees), id: 1 });
    // Touches wait for the game's frames, not the clock: a press let go within one frame is never seen.
    const frame = async () => (await gameState(session.page)).frame ?? 0;
    const frames = async (n) => {
      const until = (await frame()) + n;
      for (let end = Date.now() + 30000; (await frame()) < until && Date.now() < end;) await session.page.waitForTimeout(50);
    };
    // The gear button, where the game shows it (once the level is under way), as the second finger,
    // and its name: btn_drive in drive, btn_back in reverse.
    const gearIn = (state) => (state.buttons || []).find((b) => b.panel === 'truck_control_ui' && /^btn_(drive|back)$/.test(b.name));
    const gearButton = async () => gearIn(await gameState(session.page));
    const gear = async () => {
      for (let end = Date.now() + 20000; Date.now() < end; await session.page.waitForTimeout(100)) {
        const state = await gameState(session.page);
        const button = gearIn(state);
        if (button) {
          const [x0, y0, x1, y1] = button.rect;
          return { ...(await toPage(session.page, state))([(x0 + x1) / 2, (y0 + y1) / 2]), id: 2 };
        }
      }
      throw new Error('no gear button within 20 s');
    };
    // Waits (by frames) for the gear shown to become another than before; true when it did.
    const switched = async (before) => {
      for (let i = 0; i < 20; ++i) {
        if ((await gearButton())?.name !== before) return true;
        await frames(1);
      }
      return false;
    };
    // Pressed a little left of the top, then moved to the top: the wheel holds straight.
    const holdWheel = async () => {
      await touch('touchStart', [wheel(-8)]);
      for (let d = -6; d <= 0; d += 2) await touch('touchMove', [wheel(d)]);
    };
    // The first touch on the wheel starts the level; held until the gear button shows (on a slow
    // machine that takes many frames, which is why the level is one no straight drive wins).
    await holdWheel();
    const second = await gear();
    await touch('touchEnd', []);
    // A second finger goes down on the gear button while the first holds the wheel; both lift
    // together (the protocol's touch end lifts every finger): the button takes the tap, the
    // wheel its release. While the level's panels still settle a tap may go unanswered, as a
    // player's would: it is made again, three times at most.
    let reversed = false;
    for (let attempt = 0; attempt < 3 && !reversed; ++attempt) {
      const before = (await gearButton())?.name;
      await holdWheel();
      await touch('touchStart', [wheel(0), second]);
      await frames(3);
      await touch('touchEnd', []);
      reversed = before === 'btn_drive' && (await switched(before));
    }
    check(reversed && (await waitForConsole(session, /operate_type:gear/, 10)) !== null,
          'a second finger on the gear button switches the gear while the first holds the wheel ("operate_type:gear")');
    check((await waitForConsole(session, /operate_type:steering/, 10)) !== null,
          'the wheel reports its use when let go ("operate_type:steering")');
    // Back into drive, then the wheel held: the truck drives over the first coin.
    for (let attempt = 0; attempt < 3 && (await gearButton())?.name === 'btn_back'; ++attempt) {
      await touch('touchStart', [await gear()]);
      await frames(3);
      await touch('touchEnd', []);
      await switched('btn_back');
    }
    await holdWheel();
    check((await waitForConsole(session, /^碰到道具$/, 30)) !== null, 'holding the wheel drives the truck over the first coin');
    await touch('touchEnd', []);
    const whole = await session.page.evaluate(() => document.fullscreenElement === document.documentElement);
    check(whole, 'the first tap takes the whole screen');
  }
});
