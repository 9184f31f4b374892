// The browser benchmark (bench/web_bench.cpp) in headless Chromium:
//   node bench.js BUILD-WEB-DIR/bench
// prints the frame, the floors (through the browser layer's GL, and in WebGL by
// hand), their ratios and the share of the program's own code, and the
// renderer they were measured on.
'use strict';
const path = require('path');
const b = require('./browser');

(async () => {
  const dir = path.resolve(process.argv[2] || path.join(__dirname, '../../build-web/bench'));
  const browser = await b.launch();
  try {
    const page = await b.open(browser, dir, 'bench.html');
    page.on('pageerror', (e) => { console.error('page error: ' + e.stack); process.exit(1); });
    await page.waitForFunction(() => window.benchResult, { timeout: 600000, polling: 500 });
    const r = await page.evaluate(() => window.benchResult);
    const version = await browser.version();
    const gpu = await page.evaluate(() => {
      const gl = document.createElement('canvas').getContext('webgl');
      const info = gl && gl.getExtension('WEBGL_debug_renderer_info');
      return info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : 'unknown';
    });
    r.renderer = gpu;
    console.log(`browser benchmark, ${version}, renderer ${r.renderer}`);
    console.log(`  frame ${r.frameMs.toFixed(1)} ms (${(1000 / r.frameMs).toFixed(1)} frames per second), ` +
                `floor ${r.floorMs.toFixed(1)} ms (${(1000 / r.floorMs).toFixed(1)} frames per second)`);
    console.log(`  frame / floor ${r.ratio.toFixed(2)}: median of ${r.pairs} interleaved pairs of ` +
                `${r.framesPerStretch} frames, spread ${r.ratioLow.toFixed(2)}-${r.ratioHigh.toFixed(2)} (target 1.15)`);
    console.log(`  raw WebGL floor ${r.rawMs.toFixed(1)} ms (${(1000 / r.rawMs).toFixed(1)} frames per second), ` +
                `frame / raw floor ${r.rawRatio.toFixed(2)}, spread ${r.rawLow.toFixed(2)}-${r.rawHigh.toFixed(2)}`);
    console.log(`  the raw floor's picture against the layer's floor's: ${r.rawDiffers} of ` +
                `${640 * 480 * 4} values differ, by ${r.rawWorst} at most`);
    console.log(`  own code (rules and gathering) ${r.ownMs.toFixed(2)} ms, ` +
                `${(100 * r.ownShare).toFixed(1)} % of the frame`);
    const p = r.presented;
    console.log(`presented, paced by the browser (${p.pairs} interleaved pairs of ` +
                `${p.secondsPerStretch} s):`);
    console.log(`  page ${p.frameMs.toFixed(1)} ms (${(1000 / p.frameMs).toFixed(1)} frames per second), ` +
                `floor ${p.floorMs.toFixed(1)} ms (${(1000 / p.floorMs).toFixed(1)} frames per second)`);
    console.log(`  page / floor ${p.ratio.toFixed(2)}: median, spread ` +
                `${p.ratioLow.toFixed(2)}-${p.ratioHigh.toFixed(2)} (target 1.15)`);
    console.log(`  raw WebGL floor ${p.rawMs.toFixed(1)} ms (${(1000 / p.rawMs).toFixed(1)} frames per second), ` +
                `page / raw floor ${p.rawRatio.toFixed(2)}: median, spread ` +
                `${p.rawLow.toFixed(2)}-${p.rawHigh.toFixed(2)} (target 1.05)`);
    await b.close(page);
  } finally {
    await browser.close();
  }
})().catch((e) => { console.error(e); process.exit(1); });
