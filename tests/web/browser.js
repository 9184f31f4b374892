// A browser on a page of the browser build, for the tests and the
// benchmark: Debian's headless Chromium (SwiftShader's WebGL), or with
// BROWSER=firefox Debian's Firefox ESR over WebDriver BiDi, shown on the X
// server in DISPLAY (headless, it has no WebGL here; on Xvfb, Mesa's
// renderer draws its WebGL).
'use strict';
const puppeteer = require('puppeteer-core');
const { serve } = require('./serve');

const engine = process.env.BROWSER || 'chromium';

const WM_KEYDOWN = 0x100;
const WM_KEYUP = 0x101;
const WM_CHAR = 0x102;
const WM_CLOSE = 0x10;

async function launch(extraArgs = []) {
  if (engine === 'firefox') {
    return puppeteer.launch({
      browser: 'firefox',
      executablePath: process.env.FIREFOX || '/usr/bin/firefox-esr',
      headless: false,
      protocolTimeout: 600000,
      args: ['--width=800', '--height=800', ...extraArgs],
    });
  }
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    protocolTimeout: 600000,
    args: [
      '--no-sandbox', // as root in CI
      '--use-angle=swiftshader',
      '--enable-unsafe-swiftshader',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--disable-quic',
      '--disable-background-timer-throttling',
      '--disable-renderer-backgrounding',
      '--window-size=800,800',
      ...extraArgs,
    ],
  });
}

// A page of the build in DIR, served on 127.0.0.1, in a browser context of
// its own: nothing of an earlier test (a service worker, storage, a window
// left full screen) is there. Console lines collected. With `ownContext`
// false, the page opens in the browser's first context: a test that needs
// that context (Chromium takes no other for installing an app) brings a
// browser of its own.
async function open(browser, dir, query = '', { ownContext = true } = {}) {
  const server = await serve(dir);
  let context, page;
  try {
    context = ownContext ? await browser.createBrowserContext() : browser.defaultBrowserContext();
    page = await context.newPage();
  } catch (e) {
    server.close(); // or the test runner waits on it for good
    if (context && ownContext) await context.close().catch(() => {});
    throw e;
  }
  await page.setViewport({ width: 800, height: 800 });
  page.consoleLines = [];
  page.on('console', (m) => page.consoleLines.push(m.text()));
  page.on('pageerror', (e) => page.consoleLines.push('page error: ' + e.stack));
  page.server = server;
  page.ownContext = ownContext;
  try {
    await page.goto(`http://127.0.0.1:${server.address().port}/${query}`);
  } catch (e) {
    await close(page);
    throw e;
  }
  return page;
}

// The page's context goes with it, and everything the page kept there.
async function close(page) {
  try {
    await (page.ownContext ? page.browserContext().close() : page.close());
  } finally {
    page.server.close();
  }
}

// Runs fn(page) on a fresh page of the build, closing it however fn ends.
async function withPage(browser, dir, fn, query = '', options = {}) {
  const page = await open(browser, dir, query, options);
  try {
    return await fn(page);
  } finally {
    await close(page);
  }
}

// The message box up now, or null: { caption, text, buttons }.
async function box(page) {
  return page.evaluate(() => {
    const b = document.querySelector('.box');
    if (!b) return null;
    return {
      caption: b.querySelector('.caption').textContent,
      text: b.querySelector('.text').textContent,
      buttons: [...b.querySelectorAll('button')].map((x) => x.textContent),
    };
  });
}

async function waitForBox(page, caption, timeout = 60000) {
  await page.waitForFunction(
    (c) => { const b = document.querySelector('.box .caption'); return b && b.textContent === c; },
    { timeout, polling: 100 }, caption);
  return box(page);
}

// Decodes a PNG (base64) in the page into window.decodedPng: { width,
// height, data } with RGBA rows top first, for the page's own code to read.
async function decodePng(page, base64) {
  await page.evaluate(async (data) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + data;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    window.decodedPng = { width: c.width, height: c.height,
                          data: g.getImageData(0, 0, c.width, c.height).data };
  }, base64);
}

// Glowing pixels of the canvas, from a real screenshot of the page:
// count, centre and highest row of those whose brightest channel is over 100.
async function glow(page) {
  const canvas = await page.$('#canvas');
  if (!canvas) return { count: 0 };
  const rect = await canvas.boundingBox();
  await decodePng(page, await page.screenshot({ encoding: 'base64', clip: rect }));
  return page.evaluate(() => {
    const { width, height, data: px } = window.decodedPng;
    let count = 0, cx = 0, cy = 0, top = height;
    for (let y = 0; y < height; y++) {
      for (let x = 0; x < width; x++) {
        const i = (y * width + x) * 4;
        if (Math.max(px[i], px[i + 1], px[i + 2]) > 100) {
          count++; cx += x; cy += y; top = Math.min(top, y);
        }
      }
    }
    return { count, cx: count ? cx / count : 0, cy: count ? cy / count : 0, top, width, height };
  });
}

// Measures until good(g) holds or the time is up; returns the last.
async function waitForGlow(page, seconds, good) {
  const end = Date.now() + seconds * 1000;
  let g;
  do {
    g = await glow(page);
    if (good(g)) break;
    await new Promise((r) => setTimeout(r, 250));
  } while (Date.now() < end);
  return g;
}

// Waits for `n` of the page's animation frames, each of which the program's
// loop takes one trip in: time measured in the program's own steps.
async function frames(page, n) {
  await page.evaluate((count) => new Promise((resolve) => {
    let left = count;
    const step = () => (--left <= 0 ? resolve() : requestAnimationFrame(step));
    requestAnimationFrame(step);
  }), n);
}

async function endedStatus(page, timeout = 30000) {
  await page.waitForFunction(() => window.fountainStatus !== undefined, { timeout, polling: 100 });
  return page.evaluate(() => ({
    status: window.fountainStatus,
    text: document.getElementById('ended').firstElementChild.textContent,
    detail: document.getElementById('ended-status').textContent,
    shown: !document.getElementById('ended').hidden,
  }));
}

module.exports = { engine, launch, open, close, withPage, box, waitForBox, decodePng, glow, waitForGlow, frames, endedStatus,
                   WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_CLOSE };
