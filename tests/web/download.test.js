// A release as a person downloads it: its folder (RELEASE_DIR) served on
// 127.0.0.1, the demo page's link followed to the download page, and every
// file that page offers fetched by the browser into FETCHED_DIR, where it
// must match SHA256SUMS, and the size and SHA-256 the page gives.
//   RELEASE_DIR=build-release/1.1.0 FETCHED_DIR=... node --test download.test.js
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const b = require('./browser');

const release = path.resolve(process.env.RELEASE_DIR || '');
const fetched = path.resolve(process.env.FETCHED_DIR || '');
const sums = new Map(fs.readFileSync(path.join(release, 'download/SHA256SUMS'), 'utf8')
  .trim().split('\n').map((line) => line.split(/ +/).reverse()));
const sha256 = (file) => crypto.createHash('sha256').update(fs.readFileSync(file)).digest('hex');

let browser;
test.before(async () => { browser = await b.launch(); });
test.after(async () => { await browser.close(); });

// The download page, reached from the demo page as a visitor reaches it:
// the question the demo starts with answered (No, a window), then the link.
async function downloadPage(page) {
  await b.waitForBox(page, 'Start FullScreen?');
  await page.keyboard.press('n');
  await page.waitForSelector('#canvas');
  await Promise.all([page.waitForNavigation(), page.click('#links a[href="download.html"]')]);
  assert.match(page.url(), /\/download\.html$/);
}

// What the page says of each file: its link, and the size and SHA-256 in
// the same section.
const offered = (page) => page.$$eval('section', (sections) => sections.map((s) => ({
  href: s.querySelector('h3 a').getAttribute('href'),
  file: s.querySelector('dd code').textContent,
  bytes: Number(/\((\d+) bytes\)/.exec(s.querySelector('dd').textContent)[1]),
  sum: s.querySelector('.sum').textContent,
})));

test('the demo page leads to every file, and each one fetched matches SHA256SUMS', async () => {
  fs.rmSync(fetched, { recursive: true, force: true });
  fs.mkdirSync(fetched, { recursive: true });
  await b.withPage(browser, release, async (page) => {
    await downloadPage(page);
    const files = await offered(page);
    assert.deepStrictEqual(files.map((f) => f.file).sort(), [...sums.keys()].sort(),
      'the page offers exactly the files of SHA256SUMS');
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: fetched,
      eventsEnabled: true, browserContextId: page.browserContext().id });
    const done = new Map();
    cdp.on('Browser.downloadWillBegin', (e) => done.set(e.guid, { name: e.suggestedFilename }));
    cdp.on('Browser.downloadProgress', (e) => {
      if (e.state !== 'inProgress' && done.has(e.guid)) done.get(e.guid).state = e.state;
    });
    for (const f of files) {
      assert.strictEqual(f.href, `download/${f.file}`);
      assert.strictEqual(f.sum, sums.get(f.file), `${f.file}: the page's SHA-256`);
      await page.click(`section h3 a[href="${f.href}"]`);
    }
    // The checksum list itself, from the paragraph on checking.
    await page.click('a[href="download/SHA256SUMS"]');
    for (let i = 0; i < 600 && ([...done.values()].filter((d) => d.state).length < files.length + 1); i++) {
      await new Promise((r) => setTimeout(r, 100));
    }
    const states = [...done.values()];
    assert.deepStrictEqual(states.filter((d) => d.state !== 'completed'), [], 'every download completed');
    for (const f of files) {
      const file = path.join(fetched, f.file);
      assert.ok(fs.existsSync(file), `${f.file} was fetched`);
      assert.strictEqual(fs.statSync(file).size, f.bytes, `${f.file}: the page's size`);
      assert.strictEqual(sha256(file), sums.get(f.file), `${f.file} matches SHA256SUMS`);
    }
    assert.strictEqual(fs.readFileSync(path.join(fetched, 'SHA256SUMS'), 'utf8'),
      fs.readFileSync(path.join(release, 'download/SHA256SUMS'), 'utf8'));
  });
});

// No script on the page: everything is there with JavaScript off, and it
// leads back to the demo and to the source.
test('the download page works without JavaScript and links the demo and the source', async () => {
  await b.withPage(browser, release, async (page) => {
    await downloadPage(page);
    const url = page.url();
    await page.setJavaScriptEnabled(false);
    await page.goto(url);
    assert.strictEqual((await offered(page)).length, sums.size);
    assert.ok(await page.$('a[href="index.html"]'), 'a link to the demo');
    assert.ok(await page.$('a[href$=".tar.gz"]'), 'a link to the source');
    assert.strictEqual(await page.$('script'), null);
  });
});

// The checks the demo page passes (axe-core, every rule), on a desktop and a
// phone; on the phone nothing is wider than the screen.
test('the download page: no failing accessibility rule, and it fits a phone', async () => {
  const axe = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
  for (const [name, width, height, touch] of [['a desktop', 1024, 800, false], ['a phone', 360, 740, true]]) {
    await b.withPage(browser, release, async (page) => {
      await page.setViewport({ width, height, isMobile: touch, hasTouch: touch });
      await downloadPage(page);
      await page.addScriptTag({ content: axe });
      const violations = await page.evaluate(async () =>
        (await window.axe.run(document, { resultTypes: ['violations'] })).violations
          .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`));
      assert.deepStrictEqual(violations, [], name);
      const wide = await page.evaluate(() => document.documentElement.scrollWidth - innerWidth);
      assert.ok(wide <= 0, `${name}: the page is ${wide} px wider than the screen`);
    });
  }
});
