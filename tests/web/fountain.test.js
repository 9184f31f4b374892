// The browser build in Debian's headless Chromium (SwiftShader's WebGL),
// served on 127.0.0.1: answered, steered, rebuilt and ended as a person
// would, judged from screenshots and from the messages the page's window
// layer posts. With BROWSER=firefox (on an X server), the tests marked
// `both` run in Firefox ESR as well: the box, the fountain drawn, steered
// and rebuilt, full screen, taps, and the end with 27; the rest use
// Chromium's own protocol (key events by code, touch screens, flags).
//   WEB_BUILD=build-web/site node --test     (or ctest in the web build)
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const b = require('./browser');

const dir = path.resolve(__dirname, '../..', process.env.WEB_BUILD || 'build-web/site');
const kFirstTitle = 'The Karvanda 2007 - YEAH - Vessmar demo ?';
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A test for every engine, and one for Chromium alone, which a Firefox run
// does not have (rather than skip: nothing of Firefox is left unproven).
const both = test;
const chromium = (name, fn) => { if (b.engine === 'chromium') test(name, fn); };

let browser;
test.before(async () => { browser = await b.launch(); });
test.after(async () => { await browser.close(); });

// Holds a key until done() holds or the time is up, as a person holds one.
async function holdUntil(page, key, seconds, done) {
  await page.keyboard.down(key);
  const end = Date.now() + seconds * 1000;
  let ok = false;
  while (!(ok = await done()) && Date.now() < end) await sleep(100);
  await page.keyboard.up(key);
  return ok;
}

// Escape held until the program ends; its status. Firefox takes Escape to
// leave its own full screen and gives the page no key: the program goes on
// in a window, as after F1, and the next Escape ends it.
async function quitWithEscape(page) {
  if (b.engine === 'firefox' && (await page.evaluate(() => !!document.fullscreenElement))) {
    const full = await page.$('#canvas');
    await page.keyboard.press('Escape');
    await nextCanvas(page, full);
  }
  await page.keyboard.down('Escape');
  const ended = await b.endedStatus(page, 60000);
  await page.keyboard.up('Escape');
  return ended;
}

// A fountain: centred, springing from just above the middle of the canvas
// and falling below it. It forms once the particles of the start have
// been thrown out again, some 500 frames in.
const isFountain = (g) => g.count > 2000 && Math.abs(g.cx - 320) < 30 && g.top > 150 && g.cy > 240;

both('windowed: a centred fountain, steered, rebuilt by F1, ended by Escape', async () => {
  await b.withPage(browser, dir, async (page) => {
    const question = await b.waitForBox(page, 'Start FullScreen?');
    assert.deepStrictEqual(question.buttons, ['Yes', 'No']);
    assert.match(question.text, /Would You Like To Run In Fullscreen Mode\?/);
    await page.click('.box button[data-id="7"]'); // No
    await page.waitForSelector('#canvas');
    assert.strictEqual(await page.title(), kFirstTitle);
    const size = await page.$eval('#canvas', (c) => [c.width, c.height]);
    assert.deepStrictEqual(size, [640, 480]);

    const fountain = await b.waitForGlow(page, 180, isFountain);
    assert.ok(isFountain(fountain), JSON.stringify(fountain));

    // Keypad 6 pushes gravity to the right: the fountain leans over.
    await page.keyboard.down('Numpad6');
    const leaning = await b.waitForGlow(page, 90, (g) => g.cx > fountain.cx + 40);
    await page.keyboard.up('Numpad6');
    assert.ok(leaning.cx > fountain.cx + 40, JSON.stringify(leaning));
    // A, in keypad 4's stead on a keyboard without one, pushes it back.
    await page.keyboard.down('KeyA');
    const back = await b.waitForGlow(page, 180, (g) => g.cx < leaning.cx - 40);
    await page.keyboard.up('KeyA');
    assert.ok(back.cx < leaning.cx - 40, JSON.stringify(back));

    // F1 tears the window and its context down and builds them again in
    // the other mode, under the other title, with a new canvas.
    const before = await page.$('#canvas');
    assert.ok(await holdUntil(page, 'F1', 60,
      async () => (await page.title()) === 'Vessmar demo'));
    assert.ok(await page.evaluate((old) => !old.isConnected, before), 'the old canvas is gone');
    const again = await b.waitForGlow(page, 120, (g) => g.count > 2000);
    assert.ok(again.count > 2000, JSON.stringify(again));

    const ended = await quitWithEscape(page);
    assert.strictEqual(ended.status, 27);
    assert.ok(ended.shown);
    assert.strictEqual(ended.text, 'The demo has ended.');
    assert.strictEqual(ended.detail, 'Exit status 27.');
    assert.ok(await page.$('#again'), 'offers to start again');
    assert.deepStrictEqual(page.consoleLines.filter((l) => /error/i.test(l)), []);
  });
});

both('full screen: Return answers Yes, the canvas asks for full screen', async () => {
  await b.withPage(browser, dir, async (page) => {
    await b.waitForBox(page, 'Start FullScreen?');
    await page.keyboard.press('Enter'); // the default button: Yes
    await page.waitForSelector('#canvas');
    assert.strictEqual(await page.title(), kFirstTitle);
    // Granted on the answer (a user gesture), or asked for on the next key.
    await fullScreenAsked(page);
    // The cursor is hidden only while the canvas is really full screen; the
    // page learns of the change from its event, a frame after the element.
    await page.waitForFunction(() => (document.getElementById('canvas').style.cursor === 'none') ===
      (document.fullscreenElement === document.getElementById('stage')), { timeout: 10000 });
    const g = await b.waitForGlow(page, 60, (x) => x.count > 100);
    assert.ok(g.count > 100, JSON.stringify(g));
    const ended = await quitWithEscape(page);
    assert.strictEqual(ended.status, 27);
    assert.strictEqual(await page.evaluate(() => document.fullscreenElement), null);
  });
});

chromium('keys arrive as the virtual-key codes and characters of the desktop', async () => {
  await b.withPage(browser, dir, async (page) => {
    await b.waitForBox(page, 'Start FullScreen?');
    await page.keyboard.press('n');
    await page.waitForSelector('#canvas');
    await b.frames(page, 30);
    const cdp = await page.createCDPSession();
    // [what, CDP key event, virtual-key code, character or 0]
    const cases = [
      ['keypad 8 with NumLock on', { key: '8', code: 'Numpad8', windowsVirtualKeyCode: 104, location: 3 }, 0x68, 0x38],
      ['keypad 8 with NumLock off', { key: 'ArrowUp', code: 'Numpad8', windowsVirtualKeyCode: 38, location: 3 }, 0x68, 0],
      ['keypad 2 with NumLock off', { key: 'ArrowDown', code: 'Numpad2', windowsVirtualKeyCode: 40, location: 3 }, 0x62, 0],
      ['keypad 4', { key: '4', code: 'Numpad4', windowsVirtualKeyCode: 100, location: 3 }, 0x64, 0x34],
      ['keypad 6 with NumLock off', { key: 'ArrowRight', code: 'Numpad6', windowsVirtualKeyCode: 39, location: 3 }, 0x66, 0],
      ['keypad +', { key: '+', code: 'NumpadAdd', windowsVirtualKeyCode: 107, location: 3 }, 0x6B, 0x2B],
      ['keypad -', { key: '-', code: 'NumpadSubtract', windowsVirtualKeyCode: 109, location: 3 }, 0x6D, 0x2D],
      ['Page Up', { key: 'PageUp', code: 'PageUp', windowsVirtualKeyCode: 33 }, 0x21, 0],
      ['Page Down', { key: 'PageDown', code: 'PageDown', windowsVirtualKeyCode: 34 }, 0x22, 0],
      ['Return', { key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 13 }, 0x0D, 13],
      ['keypad Enter', { key: 'Enter', code: 'NumpadEnter', windowsVirtualKeyCode: 13, location: 3 }, 0x0D, 13],
      ['Space', { key: ' ', code: 'Space', windowsVirtualKeyCode: 32 }, 0x20, 0x20],
      ['Up', { key: 'ArrowUp', code: 'ArrowUp', windowsVirtualKeyCode: 38 }, 0x26, 0],
      ['Down', { key: 'ArrowDown', code: 'ArrowDown', windowsVirtualKeyCode: 40 }, 0x28, 0],
      ['Left', { key: 'ArrowLeft', code: 'ArrowLeft', windowsVirtualKeyCode: 37 }, 0x25, 0],
      ['Right', { key: 'ArrowRight', code: 'ArrowRight', windowsVirtualKeyCode: 39 }, 0x27, 0],
      ['Tab', { key: 'Tab', code: 'Tab', windowsVirtualKeyCode: 9 }, 0x09, 9],
      ['letter b', { key: 'b', code: 'KeyB', windowsVirtualKeyCode: 66 }, 0x42, 0x62],
      // By the key's place, whatever keyCode says: an input method's 229,
      // none at all; letters as the layout names them (French AZERTY).
      ['Page Up into an input method', { key: 'Process', code: 'PageUp', windowsVirtualKeyCode: 229 }, 0x21, 0],
      ['keypad 6 into an input method', { key: 'Process', code: 'Numpad6', windowsVirtualKeyCode: 229, location: 3 }, 0x66, 0],
      ['Up into an input method', { key: 'Process', code: 'ArrowUp', windowsVirtualKeyCode: 229 }, 0x26, 0],
      ['Return with no keyCode', { key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 0 }, 0x0D, 13],
      ['AZERTY: the key of Q types a', { key: 'a', code: 'KeyQ', windowsVirtualKeyCode: 65 }, 0x41, 0x61],
      // The keypad's gravity and speed keys on the main block, by place,
      // as the keypad's own (NumLock off, as the input method's keypad 6
      // above left it: no character).
      ['W', { key: 'w', code: 'KeyW', windowsVirtualKeyCode: 87 }, 0x68, 0],
      ['S', { key: 's', code: 'KeyS', windowsVirtualKeyCode: 83 }, 0x62, 0],
      ['A', { key: 'a', code: 'KeyA', windowsVirtualKeyCode: 65 }, 0x64, 0],
      ['D', { key: 'd', code: 'KeyD', windowsVirtualKeyCode: 68 }, 0x66, 0],
      ['=', { key: '=', code: 'Equal', windowsVirtualKeyCode: 187 }, 0x6B, 0x2B],
      ['-', { key: '-', code: 'Minus', windowsVirtualKeyCode: 189 }, 0x6D, 0x2D],
      ['AZERTY: the key of W types z', { key: 'z', code: 'KeyW', windowsVirtualKeyCode: 90 }, 0x68, 0],
      ['German: the key of = is a dead acute', { key: 'Dead', code: 'Equal', windowsVirtualKeyCode: 221 }, 0x6B, 0x2B],
      ['German: the key of - types ß', { key: 'ß', code: 'Minus', windowsVirtualKeyCode: 219 }, 0x6D, 0x2D],
    ];
    for (const [name, event, vk, ch] of cases) {
      await page.evaluate(() => { window.fountainMessages = []; });
      await cdp.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...event });
      await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...event });
      // The program takes its messages between frames.
      await page.waitForFunction(() => window.fountainMessages.some((m) => m[0] === 0x101),
        { timeout: 10000 });
      const got = await page.evaluate(() => window.fountainMessages);
      const expected = [[b.WM_KEYDOWN, vk], ...(ch ? [[b.WM_CHAR, ch]] : []), [b.WM_KEYUP, vk]];
      assert.deepStrictEqual(got, expected, name);
    }
  });
});

both('the start question answers to Escape, Y and N as well', async () => {
  for (const [key, fullscreen] of [['Escape', false], ['y', true], ['N', false]]) {
    await b.withPage(browser, dir, async (page) => {
      await b.waitForBox(page, 'Start FullScreen?');
      await page.keyboard.press(key);
      await page.waitForSelector('#canvas');
      assert.strictEqual(await page.title(), kFirstTitle, key);
      await b.frames(page, 30);
      const asked = await page.evaluate(() => !!document.fullscreenElement ||
        /full screen/.test(document.getElementById('notice').textContent));
      assert.strictEqual(asked, fullscreen, key);
      assert.strictEqual(await b.box(page), null, key);
    });
  }
});

chromium('a page without WebGL says so at once, asks nothing and offers nothing that cannot work', async () => {
  const nogl = await b.launch(['--disable-webgl', '--disable-3d-apis']);
  try {
    await b.withPage(nogl, dir, async (page) => {
      await page.waitForSelector('#nowebgl:not([hidden])', { timeout: 10000 });
      assert.match(await page.$eval('#nowebgl', (e) => e.textContent), /no WebGL/);
      // The program is loaded but not started: no question, no end.
      await page.waitForFunction(() => window.fountainNotStarted, { timeout: 60000 });
      assert.strictEqual(await b.box(page), null);
      const shown = await page.evaluate(() => ['#stage', '#help', '#hint', '#again'].filter((s) => {
        const e = document.querySelector(s);
        return e && e.getClientRects().length > 0;
      }));
      assert.deepStrictEqual(shown, []);
      assert.strictEqual(await page.$eval('#notice', (e) => e.textContent), '');
      await stillShown(page);
    });
  } finally {
    await nogl.close();
  }
});

chromium('without JavaScript the page says what it needs, and nothing is loading', async () => {
  // The browser's own setting, which its parser reads for <noscript>.
  const noscript = await b.launch(['--blink-settings=scriptEnabled=false']);
  try {
    await b.withPage(noscript, dir, async (page) => {
      const said = await page.$eval('#noscript', (e) => e.getClientRects().length > 0 && e.textContent);
      assert.match(said, /needs\s+JavaScript/);
      assert.strictEqual(await page.$eval('#notice', (e) => e.getClientRects().length), 0);
      await stillShown(page);
    });
  } finally {
    await noscript.close();
  }
});

// Where the fountain cannot run: the page's name and a picture of the
// fountain, loaded and in view.
async function stillShown(page) {
  const seen = await page.evaluate(async () => {
    const img = document.getElementById('still');
    await img.decode().catch(() => {});
    const h1 = document.querySelector('h1').getBoundingClientRect();
    return { title: h1.width > 100 && h1.height > 10 && document.querySelector('h1').textContent,
             picture: img.getClientRects().length > 0 && img.naturalWidth, alt: img.alt };
  });
  assert.strictEqual(seen.title, 'Particle Fountain');
  assert.strictEqual(seen.picture, 640);
  assert.match(seen.alt, /fountain/);
}

// The development server (make web-run) sends every file with its type,
// and the text, the program and the bitmap compressed as a web host does.
chromium('the development server sends each file with its type, compressed where it is text', async () => {
  const http = require('http');
  const zlib = require('zlib');
  const server = await require('./serve').serve(dir);
  const get = (file, encoding) => new Promise((resolve, reject) => {
    http.get({ host: '127.0.0.1', port: server.address().port, path: '/' + file,
               headers: { 'Accept-Encoding': encoding } }, (res) => {
      const parts = [];
      res.on('data', (d) => parts.push(d));
      res.on('end', () => resolve({ headers: res.headers, body: Buffer.concat(parts) }));
    }).on('error', reject);
  });
  try {
    const cases = [
      ['index.html', 'text/html; charset=utf-8', true],
      ['particle-fountain.js', 'text/javascript; charset=utf-8', true],
      ['particle-fountain.wasm', 'application/wasm', true],
      ['site.webmanifest', 'application/manifest+json', true],
      ['Data/Particle.bmp', 'image/bmp', true],
      ['fountain.png', 'image/png', false],
      ['icons/icon-192.png', 'image/png', false],
      ['favicon.ico', 'image/vnd.microsoft.icon', true],
    ];
    for (const [file, type, compressed] of cases) {
      const whole = fs.readFileSync(path.join(dir, file));
      for (const [encoding, decode] of [['br', zlib.brotliDecompressSync], ['gzip', zlib.gunzipSync]]) {
        const r = await get(file, `${encoding}, deflate`);
        assert.strictEqual(r.headers['content-type'], type, file);
        assert.strictEqual(r.headers['content-encoding'], compressed ? encoding : undefined, `${file}, ${encoding}`);
        assert.ok(compressed ? decode(r.body).equals(whole) : r.body.equals(whole), `${file}, ${encoding}`);
      }
      const plain = await get(file, 'identity');
      assert.strictEqual(plain.headers['content-encoding'], undefined, file);
      assert.ok(plain.body.equals(whole), file);
    }
  } finally {
    server.close();
  }
});

// Back and Forward to the page start the demo again, as a reload does,
// whether or not the browser kept the page in its back/forward cache. The
// browser's own history is driven: a page that comes back from that cache
// fires no load event to wait for, so what the page does is waited for.
both('back and forward give a running demo again', async () => {
  await b.withPage(browser, dir, async (page) => {
    const demo = page.url();
    // Until `fn` holds in the page up now, across its navigations.
    const until = async (fn, what) => {
      const end = Date.now() + 60000;
      while (Date.now() < end) {
        try {
          if (await page.evaluate(fn)) return;
        } catch (e) { /* between two documents */ }
        await new Promise((r) => setTimeout(r, 200));
      }
      assert.fail(`${what}: not in time`);
    };
    const running = async (how) => {
      await until(() => {
        const c = document.querySelector('.box .caption');
        return c && c.textContent === 'Start FullScreen?';
      }, how);
      await page.keyboard.press('n');
      await until(() => !!document.getElementById('canvas'), how);
      const g = await b.waitForGlow(page, 60, (x) => x.count > 100);
      assert.ok(g.count > 100, `${how}: ${JSON.stringify(g)}`);
    };
    const blank = () => location.href === 'about:blank';
    // History's step, taken once the call has returned: the navigation
    // would otherwise end the call's own context under it.
    const go = (way) => page.evaluate((w) => { setTimeout(() => history[w](), 0); }, way);
    await running('loaded');
    await page.goto('about:blank');
    await go('back');
    await running('back');
    await page.goto('about:blank');
    await page.goto(demo);
    await running('loaded again');
    await go('back');
    await until(blank, 'back to the blank page');
    await go('forward');
    await running('forward');
  });
});

// The canvas of the window up now, once it differs from `old`.
async function nextCanvas(page, old, timeout = 30000) {
  await page.waitForFunction((o) => {
    const c = document.getElementById('canvas');
    return c && c !== o && c.style.visibility === 'visible';
  }, { timeout, polling: 50 }, old);
  return page.$('#canvas');
}

// Waits until the program has taken `message` for the virtual key `vk`.
async function waitForMessage(page, message, vk) {
  await page.waitForFunction((m, k) => window.fountainMessages.some((x) => x[0] === m && x[1] === k),
    { timeout: 10000 }, message, vk);
}

const isFullScreen = () => document.fullscreenElement === document.getElementById('stage');

// Full screen asked for: granted, or the page asking for a key to grant it.
async function fullScreenAsked(page) {
  await page.waitForFunction(() => document.fullscreenElement === document.getElementById('stage') ||
    document.getElementById('notice').textContent === 'Tap or press a key to go full screen.',
    { timeout: 10000 });
}

// F1 pressed and released at once, `times` times, each seen rebuilding
// the window (a new canvas).
async function switchWithF1(page, times) {
  let canvas = await page.$('#canvas');
  for (let i = 0; i < times; i++) {
    await page.keyboard.press('F1');
    canvas = await nextCanvas(page, canvas);
  }
}

// Starts the program and answers the question No: a window.
async function windowed(page) {
  await b.waitForBox(page, 'Start FullScreen?');
  await page.keyboard.press('n');
  await page.waitForSelector('#canvas');
  await b.frames(page, 20);
}

chromium('on a phone: everything inside the screen, and the on-screen keys steer and quit', async () => {
  await b.withPage(browser, dir, async (page) => {
    await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true });
    await page.reload();
    const question = await page.waitForSelector('.box');
    const inside = (r) => r.x >= 0 && r.y >= 0 && r.x + r.width <= 390 && r.y + r.height <= 844;
    assert.ok(inside(await question.boundingBox()), 'the box fits');
    const no = await page.$('.box button[data-id="7"]');
    await no.tap();
    const canvas = await page.waitForSelector('#canvas');
    const rect = await canvas.boundingBox();
    assert.ok(inside(rect), JSON.stringify(rect));
    assert.ok(Math.abs(rect.width / rect.height - 4 / 3) < 0.01, 'kept at 4 : 3');
    assert.deepStrictEqual(await page.$eval('#canvas', (c) => [c.width, c.height]), [640, 480]);
    const labels = await page.$$eval('#pad button', (bs) => bs.map((x) => x.dataset.vk));
    assert.deepStrictEqual(labels.map(Number).sort((x, y) => x - y),
      [0x09, 0x0D, 0x1B, 0x20, 0x21, 0x22, 0x25, 0x26, 0x27, 0x28, 0x62, 0x64, 0x66, 0x68,
       0x6B, 0x6D, 0x70]);
    assert.ok(await page.$eval('#pad', (p) => !p.hidden && p.getBoundingClientRect().height > 0));

    const start = await b.waitForGlow(page, 120, (g) => g.count > 2000);
    // Keypad 6 held by a finger: gravity to the right, the fountain leans.
    const right = await page.$('#pad button[data-vk="102"]');
    const touch = await right.touchStart();
    const leaning = await b.waitForGlow(page, 90, (g) => g.cx > start.cx + 40);
    await touch.end();
    assert.ok(leaning.cx > start.cx + 40, JSON.stringify([start, leaning]));

    const quit = await page.$('#pad button[data-vk="27"]');
    await quit.tap();
    const ended = await b.endedStatus(page, 60000);
    assert.strictEqual(ended.status, 27);
  });
});

both('keys held when the page loses the keyboard come up', async () => {
  for (const how of ['blur', 'visibilitychange']) {
    await b.withPage(browser, dir, async (page) => {
      await windowed(page);
      await page.evaluate(() => { window.fountainMessages = []; });
      await page.keyboard.down('Numpad6');
      await waitForMessage(page, b.WM_KEYDOWN, 0x66);
      await page.evaluate((h) => {
        if (h === 'visibilitychange') {
          Object.defineProperty(document, 'hidden', { value: true, configurable: true });
          Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
          document.dispatchEvent(new Event('visibilitychange'));
        } else {
          window.dispatchEvent(new FocusEvent('blur'));
        }
      }, how);
      // The key-up the program would never have had: released there.
      await waitForMessage(page, b.WM_KEYUP, 0x66);
    });
  }
});

both('a tap of no length is seen by a frame: F1 switches 5 times in 5', async () => {
  await b.withPage(browser, dir, async (page) => {
    await windowed(page);
    await switchWithF1(page, 5);
  });
});

// The answering key held on (its repeats, and its release two seconds of
// frames later, on a busy machine or a slow hand) is the box's too.
both("right after the answer, only the answering key's release is the box's", async () => {
  await b.withPage(browser, dir, async (page) => {
    await b.waitForBox(page, 'Start FullScreen?');
    await page.evaluate(() => { window.fountainMessages = []; });
    await page.keyboard.down('n');
    await page.keyboard.down('Numpad6');
    await b.frames(page, 120);
    await page.keyboard.down('n'); // held: a repeat
    await page.keyboard.up('n');
    await page.keyboard.up('Numpad6');
    await waitForMessage(page, b.WM_KEYUP, 0x66);
    const got = await page.evaluate(() => window.fountainMessages.filter((m) => m[1] === 0x4E));
    assert.deepStrictEqual(got, [], 'the answering key is not the program\'s');
  });
});

chromium('a box keeps the focus: Tab and Shift+Tab go round its buttons, the page behind is inert', async () => {
  await b.withPage(browser, dir, async (page) => {
    await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true });
    await page.reload();
    await b.waitForBox(page, 'Start FullScreen?');
    const focused = () => page.evaluate(() => document.activeElement.textContent);
    const seen = [await focused()];
    for (const key of ['Tab', 'Tab', 'Tab']) {
      await page.keyboard.press(key);
      seen.push(await focused());
    }
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    seen.push(await focused());
    assert.deepStrictEqual(seen, ['Yes', 'No', 'Yes', 'No', 'Yes']);
    const reachable = () => page.evaluate(() => [...document.querySelectorAll('button, a, [tabindex]')]
      .filter((el) => !el.closest('.box') && !el.closest('[inert]')).length);
    assert.strictEqual(await reachable(), 0);
    // Answered, the page is the page again.
    await page.keyboard.press('n');
    await page.waitForSelector('#canvas');
    assert.strictEqual(await page.evaluate(() => document.querySelectorAll('[inert]').length), 0);
  });
});

chromium("the browser keeps its own keys; the box's and the program's keys are theirs", async () => {
  await b.withPage(browser, dir, async (page) => {
    // [state, modifier, key, kept from the browser]
    const cases = [
      // The start question: only the keys that answer it, the last of them
      // answering it, and Tab, which goes round its buttons.
      ['a box', 'Control', 'r', false], ['a box', 'Control', 'f', false],
      ['a box', null, 'F5', false], ['a box', 'Control', 'l', false],
      ['a box', null, 'F12', false], ['a box', null, 'Tab', true],
      ['a box', null, 'PageUp', false], ['a box', null, 'n', true],
      // The fountain running: only the program's keys.
      ['running', 'Control', 'r', false], ['running', 'Control', 'f', false],
      ['running', null, 'F5', false], ['running', 'Control', 'l', false],
      ['running', null, 'F12', false], ['running', null, 'Tab', true],
      ['running', null, 'F1', true], ['running', null, 'PageUp', true],
    ];
    await b.waitForBox(page, 'Start FullScreen?');
    await page.evaluate(() => {
      window.fountainMessages = [];
      window.keptFromBrowser = {};
      // Was the key kept from the browser? Asked after the page's own
      // listeners on the window: a box's stop the key there, and this one
      // runs after them.
      window.recordKept = (e) => {
        window.keptFromBrowser[(e.ctrlKey ? 'Control+' : '') + e.key] = e.defaultPrevented;
        e.preventDefault(); // no reload or find bar here, whatever the answer
      };
      window.addEventListener('keydown', (e) => { if (e.cancelBubble) window.recordKept(e); }, true);
    });
    let running = false;
    for (const [state, mod, key, kept] of cases) {
      if (state === 'running' && !running) {
        running = true;
        await page.waitForSelector('#canvas');
        await b.frames(page, 20);
        // After the program's, which it sets on the window with its own.
        await page.evaluate(() => window.addEventListener('keydown', window.recordKept));
      }
      const old = key === 'F1' ? await page.$('#canvas') : null;
      if (mod) await page.keyboard.down(mod);
      await page.keyboard.press(key);
      if (mod) await page.keyboard.up(mod);
      const name = (mod ? mod + '+' : '') + key;
      const got = await page.evaluate((n) => window.keptFromBrowser[n], name);
      assert.strictEqual(got, kept, `${name} with ${state}`);
      if (state === 'a box' && !kept) {
        assert.ok(await b.box(page), `${name} left the box up`);
      }
      if (key === 'F1') await nextCanvas(page, old);
    }
    // Behind the box the program saw no key: Page Up reached it once.
    await waitForMessage(page, b.WM_KEYUP, 0x21);
    const seen = await page.evaluate(() => window.fountainMessages.filter((m) => m[1] === 0x21));
    assert.deepStrictEqual(seen, [[b.WM_KEYDOWN, 0x21], [b.WM_KEYUP, 0x21]]);
  });
});

both('full screen left by the browser: a window, the cursor shown, F1 full screen again', async () => {
  await b.withPage(browser, dir, async (page) => {
    await b.waitForBox(page, 'Start FullScreen?');
    await page.keyboard.press('Enter'); // Yes
    await page.waitForSelector('#canvas');
    await page.waitForFunction(isFullScreen, { timeout: 10000 });
    // The cursor goes with the full-screen event, which may come a frame later.
    await page.waitForFunction(() => document.getElementById('canvas').style.cursor === 'none',
      { timeout: 10000 });
    const full = await page.$('#canvas');
    await page.evaluate(() => document.exitFullscreen());
    // As after an F1 from full screen: a new window, not full screen.
    const window1 = await nextCanvas(page, full);
    assert.strictEqual(await page.title(), 'Vessmar demo');
    await b.frames(page, 30);
    assert.strictEqual(await page.evaluate(() => document.fullscreenElement), null);
    assert.strictEqual(await page.$eval('#canvas', (c) => c.style.cursor), '');
    // The program knows it is windowed: F1 asks for full screen again.
    await page.keyboard.press('F1');
    await nextCanvas(page, window1);
    await fullScreenAsked(page);
  });
});

// Touch screens of every size, on their side and upright: the fountain and
// its keys wholly in view without scrolling, every target at least 44 px,
// and at the end the message and "Start again" in view, the keys off.
chromium('touch screens of every size: fountain and keys in view, 44 px targets, the end in view', async () => {
  const screens = [['a phone on its side', 844, 390], ['a tablet', 1024, 768],
                   ['a large tablet', 1366, 1024], ['a phone upright', 390, 844],
                   ['a small phone on its side', 640, 360], ['a smaller phone on its side', 568, 320],
                   ['a small phone upright', 320, 568], ['a tablet upright', 768, 1024],
                   ['a mid phone on its side', 667, 375], ['a tall phone on its side', 740, 360],
                   ['a large touch screen', 2560, 1440], ['a large touch screen upright', 1440, 2560]];
  for (const [name, width, height] of screens) {
    await b.withPage(browser, dir, async (page) => {
      await page.setViewport({ width, height, isMobile: true, hasTouch: true });
      // Loaded afresh at this size, as a visitor's phone loads it: a reload
      // would restore where the page had scrolled at the size before.
      await page.goto(page.url());
      const rects = (selector) => page.$$eval(selector, (es) => es.map((e) => {
        const r = e.getBoundingClientRect();
        return { x: r.x, y: r.y, width: r.width, height: r.height, disabled: e.disabled };
      }));
      const inView = (r) => r.x >= 0 && r.y >= 0 && r.x + r.width <= width + 0.5 &&
        r.y + r.height <= height + 0.5;
      const check = (what, list) => {
        assert.ok(list.length > 0, `${name}: no ${what}`);
        for (const r of list) {
          assert.ok(inView(r), `${name}: ${what} out of view: ${JSON.stringify(r)}`);
          assert.ok(r.width >= 44 && r.height >= 44, `${name}: ${what} too small: ${JSON.stringify(r)}`);
        }
      };
      await page.waitForSelector('.box');
      check('box button', await rects('.box button'));
      await (await page.$('.box button[data-id="7"]')).tap();
      await page.waitForSelector('#canvas');
      check('canvas', await rects('#canvas'));
      check('key', await rects('#pad button'));
      // Every label whole: no line of a key's text wider than the key.
      const cut = await page.$$eval('#pad button', (keys) => keys.flatMap((key) => {
        const style = getComputedStyle(key);
        const room = key.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
        return [...key.childNodes].map((part) => {
          const range = document.createRange();
          range.selectNodeContents(part);
          const widest = Math.max(0, ...[...range.getClientRects()].map((r) => r.width));
          return { text: part.textContent, widest, room };
        }).filter((p) => p.widest > p.room + 0.5);
      }));
      assert.deepStrictEqual(cut, [], `${name}: labels wider than their keys`);
      assert.strictEqual(await page.evaluate(() => window.scrollY), 0, name);
      const wide = await page.evaluate(() => document.documentElement.scrollWidth);
      assert.ok(wide <= width, `${name}: the page scrolls sideways (${wide} px wide)`);
      await (await page.$('#pad button[data-vk="27"]')).tap();
      const ended = await b.endedStatus(page, 60000);
      assert.strictEqual(ended.status, 27, name);
      const [message] = await rects('#ended span');
      assert.ok(inView(message), `${name}: the end message out of view: ${JSON.stringify(message)}`);
      check('"Start again"', await rects('#again'));
      assert.ok((await rects('#pad button')).every((r) => r.disabled), `${name}: the keys still live`);
    });
  }
});

// Full screen on a touch screen holds the fountain and its keys: steered,
// switched and quit from there.
chromium('full screen on a touch screen keeps the keys: steered, and quit from there', async () => {
  await b.withPage(browser, dir, async (page) => {
    await page.setViewport({ width: 844, height: 390, isMobile: true, hasTouch: true });
    await page.reload();
    await page.waitForSelector('.box');
    await (await page.$('.box button[data-id="6"]')).tap(); // Yes
    await page.waitForSelector('#canvas');
    await fullScreenAsked(page);
    if (!(await page.evaluate(isFullScreen))) await (await page.$('#canvas')).tap();
    await page.waitForFunction(isFullScreen, { timeout: 10000 });
    const keys = await page.$$eval('#pad button', (bs) => bs.map((x) => {
      const r = x.getBoundingClientRect();
      return document.fullscreenElement.contains(x) && r.width >= 44 && r.height >= 44 &&
        r.bottom <= innerHeight && r.right <= innerWidth;
    }));
    assert.ok(keys.length === 17 && keys.every((k) => k), JSON.stringify(keys));
    const start = await b.waitForGlow(page, 120, (g) => g.count > 2000);
    const touch = await (await page.$('#pad button[data-vk="102"]')).touchStart();
    const leaning = await b.waitForGlow(page, 90, (g) => g.cx > start.cx + 30);
    await touch.end();
    assert.ok(leaning.cx > start.cx + 30, JSON.stringify([start, leaning]));
    await (await page.$('#pad button[data-vk="27"]')).tap();
    const ended = await b.endedStatus(page, 60000);
    assert.strictEqual(ended.status, 27);
  });
});

chromium('a full screen the browser refuses is asked for again by the next tap', async () => {
  await b.withPage(browser, dir, async (page) => {
    await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true });
    await page.evaluateOnNewDocument(() => {
      const real = Element.prototype.requestFullscreen;
      let refused = false;
      Element.prototype.requestFullscreen = function () {
        if (refused) return real.apply(this, arguments);
        refused = true;
        return Promise.reject(new TypeError('refused'));
      };
    });
    await page.reload();
    await page.waitForSelector('.box');
    await (await page.$('.box button[data-id="6"]')).tap();
    await page.waitForFunction(() => document.getElementById('notice').textContent ===
      'Tap or press a key to go full screen.', { timeout: 10000 });
    await (await page.$('#canvas')).tap();
    await page.waitForFunction(isFullScreen, { timeout: 10000 });
    assert.strictEqual(await page.$eval('#notice', (n) => n.textContent), '');
  });
});

chromium('a phone without element full screen: the whole viewport, no notice, F1 back to the page', async () => {
  for (const [width, height] of [[390, 844], [844, 390]]) {
    await b.withPage(browser, dir, async (page) => {
      await page.setViewport({ width, height, isMobile: true, hasTouch: true });
      // As an iPhone's browser: no element but a video goes full screen.
      await page.evaluateOnNewDocument(() => { delete Element.prototype.requestFullscreen; });
      await page.reload();
      await page.waitForSelector('.box');
      await (await page.$('.box button[data-id="6"]')).tap();
      const first = await page.waitForSelector('#canvas');
      await b.frames(page, 30);
      const where = `${width} x ${height}`;
      const stage = await page.$eval('#stage', (s) => {
        const r = s.getBoundingClientRect();
        return [r.x, r.y, r.width, r.height];
      });
      assert.deepStrictEqual(stage, [0, 0, width, height], where);
      assert.strictEqual(await page.$eval('#notice', (n) => n.textContent), '', where);
      const canvas = await first.boundingBox();
      assert.ok(canvas.x >= 0 && canvas.y >= 0 && canvas.x + canvas.width <= width &&
        canvas.y + canvas.height <= height && canvas.width * canvas.height > width * height / 4,
        `${where}: ${JSON.stringify(canvas)}`);
      const glow = await b.waitForGlow(page, 120, (g) => g.count > 2000);
      assert.ok(glow.count > 2000, JSON.stringify(glow));
      // F1 from the pad, over the fountain: back in the page, a window.
      await (await page.$('#pad button[data-vk="112"]')).tap();
      await nextCanvas(page, first);
      assert.strictEqual(await page.title(), 'Vessmar demo');
      assert.ok(await page.$eval('#stage', (s) => !s.classList.contains('fills-viewport')), where);
      assert.strictEqual(await page.$eval('#notice', (n) => n.textContent), '', where);
    });
  }
});

// The page as a checker reads it (axe-core, every rule it has, best
// practices included) with the question up, the fountain running and the
// demo ended; and laid out once: what moves while it starts (the keys
// listed, the question, the canvas) adds up to a layout shift under 0.1.
chromium('accessibility: no failing rule at the box, running or ended; no layout shift as it starts', async () => {
  const axe = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
  const violations = (page) => page.evaluate(async () =>
    (await window.axe.run(document, { resultTypes: ['violations'] })).violations
      .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`));
  for (const [name, width, height, touch] of [['a desktop', 800, 800, false],
    ['a phone upright', 390, 844, true], ['a phone on its side', 844, 390, true]]) {
    await b.withPage(browser, dir, async (page) => {
      await page.setViewport({ width, height, isMobile: touch, hasTouch: touch });
      await page.evaluateOnNewDocument(() => {
        window.layoutShift = 0;
        new PerformanceObserver((list) => {
          for (const e of list.getEntries()) window.layoutShift += e.value;
        }).observe({ type: 'layout-shift', buffered: true });
      });
      await page.goto(page.url());
      await b.waitForBox(page, 'Start FullScreen?');
      await page.addScriptTag({ content: axe });
      assert.deepStrictEqual(await violations(page), [], `${name}, the box`);
      await page.keyboard.press('n');
      await page.waitForSelector('#canvas');
      await b.frames(page, 30);
      assert.deepStrictEqual(await violations(page), [], `${name}, running`);
      const shift = await page.evaluate(() => window.layoutShift);
      assert.ok(shift < 0.1, `${name}: layout shift ${shift}`);
      await page.keyboard.press('Escape');
      await b.endedStatus(page, 60000);
      assert.deepStrictEqual(await violations(page), [], `${name}, ended`);
    });
  }
});

chromium('fifty F1 switches leave one live WebGL context', async () => {
  await b.withPage(browser, dir, async (page) => {
    await windowed(page);
    await switchWithF1(page, 50);
    await b.frames(page, 30);
    const live = await page.evaluate(() => GL.contexts.filter((c) => c && !c.GLctx.isContextLost()).length);
    assert.strictEqual(live, 1);
    assert.deepStrictEqual(page.consoleLines.filter((l) => /Too many active WebGL contexts/.test(l)), []);
  });
});

// What the golden frame's 921 600 values and the browser's picture differ
// by: how many differ, by how much at most, and the sum of the
// differences.
async function againstGolden(page) {
  await page.waitForFunction(() => window.goldenFrame, { timeout: 120000, polling: 200 });
  await b.decodePng(page, fs.readFileSync(path.join(__dirname, '../golden/frame200.png')).toString('base64'));
  return page.evaluate(() => {
    const { width, height, data: want } = window.decodedPng;
    const got = window.goldenFrame; // RGBA, bottom row first
    if (got.width !== width || got.height !== height) return { size: [got.width, got.height] };
    let differ = 0, off = 0, worst = 0, sum = 0;
    for (let y = 0; y < height; y++) {
      for (let x = 0; x < width; x++) {
        for (let k = 0; k < 3; k++) {
          const d = Math.abs(want[(y * width + x) * 4 + k] -
                             got.rgba[((height - 1 - y) * width + x) * 4 + k]);
          differ += d > 0;
          off += d > 2;
          worst = Math.max(worst, d);
          sum += d;
        }
      }
    }
    return { differ, off, worst, sum };
  });
}

// The desktop's golden frame (tests/golden/frame200.png) drawn on the
// browser's WebGL, from the same particles (golden_frame.cpp). Mesa's
// WebGL (Firefox here) rounds as Mesa on the desktop does, so the
// desktop's own rule holds: off by 2 at most but for one value in a
// thousand. SwiftShader (Chromium) rounds each of the many additive blends
// a pixel takes its own way: measured 3 % of values off by more than 2, 9
// at most, 0.5 in 255 on average; allowed 5 %, 16 and 1.
both('the same particles, keys and frames give the golden frame, to the rasterisers\' rounding; points and lines drawn as they come', async () => {
  await b.withPage(browser, path.join(dir, '../golden'), async (page) => {
    const d = await againstGolden(page);
    const values = 640 * 480 * 3;
    const mesa = b.engine === 'firefox';
    assert.ok(d.off <= values * (mesa ? 0.001 : 0.05), JSON.stringify(d));
    if (!mesa) {
      assert.ok(d.worst <= 16 && d.sum <= values, JSON.stringify(d));
    }
    await page.waitForFunction(() => window.ungatheredDone, { timeout: 30000, polling: 100 });
    const GL_POINTS = 0, GL_LINES = 1;
    assert.deepStrictEqual(await page.evaluate(() => window.ungathered), [[GL_POINTS, 1], [GL_LINES, 2]]);
  }, 'golden.html');
});

// The bitmap is fetched from beside the page; a server without it gets the
// loader's box, with the address in full, then the program's own.
both('a server without Data/Particle.bmp: the loader says where it looked, and the program ends', async () => {
  const bare = fs.mkdtempSync(path.join(require('os').tmpdir(), 'fountain-bare-'));
  try {
    for (const f of fs.readdirSync(dir)) {
      if (f !== 'Data') fs.cpSync(path.join(dir, f), path.join(bare, f), { recursive: true });
    }
    await b.withPage(browser, bare, async (page) => {
      await b.waitForBox(page, 'Start FullScreen?');
      await page.keyboard.press('n');
      const error = await b.waitForBox(page, 'Error');
      assert.match(error.text, /^Failed to open DIB file http:\/\/127\.0\.0\.1:\d+\/Data\/Particle\.bmp\.\n?$/);
      await page.keyboard.press('Enter');
      const failed = await b.waitForBox(page, 'ERROR');
      assert.strictEqual(failed.text, 'Initialization Failed.');
      await page.keyboard.press('Enter');
      const ended = await b.endedStatus(page);
      assert.strictEqual(ended.status, 0);
    });
  } finally {
    fs.rmSync(bare, { recursive: true, force: true });
  }
});

chromium('the folder to deploy holds what a web server needs, and nothing else', () => {
  assert.deepStrictEqual(fs.readdirSync(dir).sort(),
    ['Data', 'favicon.ico', 'fountain.js', 'fountain.png', 'icons', 'index.html',
     'particle-fountain.js', 'particle-fountain.wasm', 'site.webmanifest', 'sw.js']);
  assert.deepStrictEqual(fs.readdirSync(path.join(dir, 'Data')), ['Particle.bmp']);
  assert.deepStrictEqual(fs.readdirSync(path.join(dir, 'icons')).sort(),
    ['icon-180.png', 'icon-192.png', 'icon-512.png']);
  // The icon every visit fetches is small: the two sizes a tab shows.
  assert.ok(fs.statSync(path.join(dir, 'favicon.ico')).size < 4096);
  // The worker's cache is named by this build's files.
  assert.match(fs.readFileSync(path.join(dir, 'sw.js'), 'utf8'), /particle-fountain-[0-9a-f]{16}'/);
  // The sizes docs/browser.md gives, in KB of 1000 bytes to the nearest,
  // are this build's where its Emscripten is the one named there.
  const kb = (bytes) => Math.round(bytes / 1000);
  const measured = ['particle-fountain.js', 'particle-fountain.wasm'].map((f) => fs.readFileSync(path.join(dir, f)));
  const sizes = [...measured.map((d) => kb(d.length)),
                 ...measured.map((d) => kb(require('zlib').gzipSync(d, { level: 9 }).length))];
  const docs = fs.readFileSync(path.join(__dirname, '../../docs/browser.md'), 'utf8').replace(/\s+/g, ' ');
  const said = /Built by Emscripten ([\d.]+) .*? script and WebAssembly are (\d+) KB and (\d+) KB \((\d+) KB and (\d+) KB compressed by gzip/.exec(docs);
  assert.ok(said, 'docs/browser.md gives no sizes of the site');
  const emscripten = /\d+\.\d+\.\d+/.exec(require('child_process').execFileSync('emcc', ['--version']).toString())[0];
  console.log(`the site's script and WebAssembly, by Emscripten ${emscripten}: ${sizes[0]} KB and ${sizes[1]} KB` +
              ` (${sizes[2]} KB and ${sizes[3]} KB compressed by gzip)`);
  if (emscripten === said[1]) {
    assert.deepStrictEqual(sizes, said.slice(2).map(Number), 'the sizes docs/browser.md gives');
  }
});

// After a first visit the page loads and runs with no network, from what
// its worker kept; and Chromium finds it installable as an app. In a
// browser of its own, in its first context: Chromium installs no app from
// another, as from an incognito window.
chromium('offline after a first visit, and installable', async () => {
  const own = await b.launch();
  try {
    await b.withPage(own, dir, async (page) => {
      await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
      const cdp = await page.createCDPSession();
      const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
      assert.deepStrictEqual(installabilityErrors, []);
      await page.reload(); // now under the worker
      await page.waitForFunction(() => !!navigator.serviceWorker.controller, { timeout: 30000 });
      await b.waitForBox(page, 'Start FullScreen?');
      await page.setOfflineMode(true);
      try {
        await page.reload();
        await b.waitForBox(page, 'Start FullScreen?');
        await page.keyboard.press('n');
        await page.waitForSelector('#canvas');
        const g = await b.waitForGlow(page, 60, (x) => x.count > 100);
        assert.ok(g.count > 100, JSON.stringify(g));
      } finally {
        await page.setOfflineMode(false);
      }
    }, '', { ownContext: false });
  } finally {
    await own.close();
  }
});

// A new build is never hidden behind the one a visitor's worker kept: the
// page changed on the server is the page the next visit shows.
chromium('a new build shows at once, not the one kept for offline use', async () => {
  const copy = fs.mkdtempSync(path.join(require('os').tmpdir(), 'fountain-site-'));
  try {
    fs.cpSync(dir, copy, { recursive: true });
    await b.withPage(browser, copy, async (page) => {
      await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
      await page.reload();
      await page.waitForFunction(() => !!navigator.serviceWorker.controller, { timeout: 30000 });
      const index = path.join(copy, 'index.html');
      fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('<title>Particle Fountain</title>',
        '<title>Particle Fountain, built again</title>'));
      await page.reload();
      assert.strictEqual(await page.title(), 'Particle Fountain, built again');
    });
  } finally {
    fs.rmSync(copy, { recursive: true, force: true });
  }
});

// A shared link shows the fountain: Open Graph's title, picture and address
// name the project's home, and the page links to it.
chromium('a shared link shows the fountain, and the page links to the project', async () => {
  await b.withPage(browser, dir, async (page) => {
    const og = await page.$$eval('meta[property^="og:"]', (ms) =>
      Object.fromEntries(ms.map((m) => [m.getAttribute('property'), m.content])));
    assert.strictEqual(og['og:title'], 'Particle Fountain');
    assert.match(og['og:image'], /^https:\/\/.+\/fountain\.png$/);
    assert.ok(fs.existsSync(path.join(dir, 'fountain.png')));
    const home = og['og:url'];
    assert.ok(await page.$(`#links a[href="${home}"]`), 'no link to the project');
    // The browser build alone has no downloads, and offers none: a
    // release's site (make release) links its download page.
    assert.strictEqual(await page.$('a[href="download.html"]'), null, 'a link to downloads not there');
  });
});

chromium('the page says it is loading, and why it cannot run from a file', async () => {
  await b.withPage(browser, dir, async (page) => {
    const first = await page.$eval('#notice', (n) => n.textContent);
    // Either still loading, or the question is already up and it is gone.
    assert.ok(/Loading/.test(first) || (await b.box(page)), first);
    await b.waitForBox(page, 'Start FullScreen?');
    assert.strictEqual(await page.$eval('#notice', (n) => n.textContent), '');
    const icon = await page.evaluate(async () => (await fetch('favicon.ico')).status);
    assert.strictEqual(icon, 200);
  });
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.goto('file://' + path.join(dir, 'index.html'));
    await page.waitForFunction(() => /web server/.test(document.getElementById('notice').textContent),
      { timeout: 10000 });
  } finally {
    await context.close();
  }
});
