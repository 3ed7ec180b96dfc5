// The browser build played in Debian's headless Chromium as on a phone (390x844 CSS pixels
// at 3x, touch events on):
//   1. the menu shows; a tap on Play opens the level select and starts the sound; a tap on
//      the first level opens it, and one on its how-to-play card's button closes the card; a
//      screenshot of the level is saved and must be a picture;
//   2. ?level=0&autoplay in the address: the autoplay player clears level 1, and the save on
//      the browser's storage (IndexedDB) holds the clear and the gold, flushed by the game;
//   3. the browser quit and started again on the same profile, then the page reloaded: the
//      game loads a save with the clear and that gold each time;
//   4. a second tab waits while the first plays;
//   5. the server stopped: the page reloads from the service worker's copy and the game starts.
//
//   node web/test/browser-test.mjs SITE_DIR [--screenshot FILE]
//   node web/test/browser-test.mjs SITE_DIR --bench [--level N] [--frames N]
//
// --bench plays level N (default 39, the busiest) with the autoplay player for N frames
// (default 3600) and prints the frame times, the time the first scene and level took to load,
// the first frame's time after the page started loading and the heap.
import fs from 'node:fs';
import path from 'node:path';

import { launchChromium, Page, freshProfileDir } from './cdp.mjs';
import { decodePng, pictureSummary } from './png.mjs';
import { serve } from '../serve.mjs';

const argv = process.argv.slice(2);
const site = argv.length && !argv[0].startsWith('--') ? argv[0] : null;
const option = (name, fallback) => {
  const i = argv.indexOf(name);
  return i >= 0 && i + 1 < argv.length ? argv[i + 1] : fallback;
};
if (!site || !fs.existsSync(path.join(site, 'peekshot.wasm'))) {
  console.error('usage: node web/test/browser-test.mjs SITE_DIR [--screenshot FILE] | --bench [--level N] [--frames N]');
  console.error('  (SITE_DIR holds index.html and peekshot.wasm: build-web/)');
  process.exit(2);
}
const screenshotFile = option('--screenshot', path.join(site, 'browser-screenshot.png'));
const bench = argv.includes('--bench');

const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, mobile: true };
const DATA_DIR = '/home/web_user/.local/share/peekshot';
const SAVE = DATA_DIR + '/Full/save.json';

// The 9:16 picture inside the phone's screen, in CSS pixels (as the game fits it).
function picture() {
  const scale = Math.min(PHONE.width / 540, PHONE.height / 960);
  const w = 540 * scale, h = 960 * scale;
  return { x: (PHONE.width - w) / 2, y: (PHONE.height - h) / 2, w, h };
}
// A point of the picture, from fractions of its width and height (from the top left).
function at(fx, fy) {
  const p = picture();
  return [p.x + fx * p.w, p.y + fy * p.h];
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
function step(text) {
  console.log(`browser test: ${text}`);
}

async function openPhonePage(browser, url, consoleLines) {
  const page = await Page.open(browser.port);
  page.on('Runtime.consoleAPICalled', (p) => {
    const text = p.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || '')).join(' ');
    consoleLines.push(text);
    if (process.env.PEEKSHOT_BROWSER_LOG) console.log('  page: ' + text);
  });
  page.on('Runtime.exceptionThrown', (p) => {
    consoleLines.push('exception: ' + (p.exceptionDetails.exception?.description || p.exceptionDetails.text));
  });
  await page.send('Runtime.enable');
  await page.send('Page.enable');
  await page.send('Emulation.setDeviceMetricsOverride', PHONE);
  await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  await page.send('Page.navigate', { url });
  await page.waitFor('document.body && (document.body.dataset.started || document.body.dataset.runOver)', 90000,
    'the game to start');
  const over = await page.evaluate('document.body.dataset.runOver || ""');
  if (over) throw new Error(`the game did not start (exit code ${over}):\n  ${consoleLines.slice(-10).join('\n  ')}`);
  return page;
}

const scene = (page) => page.evaluate('Module.UTF8ToString(Module._peekshot_active_scene())');
const readSave = (page) => page.evaluate(`(() => {
  try { return JSON.parse(new TextDecoder().decode(Module.FS.readFile(${JSON.stringify(SAVE)}))); }
  catch (e) { return null; } })()`);
// The save as the browser's storage holds it (what a restart reads), not the game's memory.
const readStoredSave = (page) => page.evaluate(`new Promise((resolve) => {
  const open = indexedDB.open(${JSON.stringify(DATA_DIR)});
  open.onerror = () => resolve(null);
  open.onsuccess = () => {
    const db = open.result;
    if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); resolve(null); return; }
    const get = db.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA').get(${JSON.stringify(SAVE)});
    get.onerror = () => { db.close(); resolve(null); };
    get.onsuccess = () => {
      db.close();
      try { resolve(get.result ? JSON.parse(new TextDecoder().decode(get.result.contents)) : null); }
      catch (e) { resolve(null); }
    };
  };
})`);

async function screenshot(page, file) {
  const shot = await page.send('Page.captureScreenshot', { format: 'png' });
  const bytes = Buffer.from(shot.data, 'base64');
  fs.writeFileSync(file, bytes);
  return decodePng(bytes);
}

// A screenshot must be the phone's screen at its pixel density, and its picture a picture.
function checkPicture(png, what) {
  const want = [PHONE.width * PHONE.deviceScaleFactor, PHONE.height * PHONE.deviceScaleFactor];
  if (png.width !== want[0] || png.height !== want[1])
    throw new Error(`${what}: the screenshot is ${png.width}x${png.height}, not the phone's ${want[0]}x${want[1]}`);
  const p = picture(), s = PHONE.deviceScaleFactor;
  const box = { x: Math.round(p.x * s), y: Math.round(p.y * s), w: Math.floor(p.w * s), h: Math.floor(p.h * s) };
  const summary = pictureSummary(png, box);
  if (summary.colours < 16 || summary.commonestShare > 0.9)
    throw new Error(`${what}: the picture looks blank (${summary.colours} colours, ` +
      `${Math.round(summary.commonestShare * 100)} % of it one colour)`);
  return summary;
}

// The share of sampled pixels that differ (by more than a little) between two screenshots.
function changedShare(a, b) {
  let changed = 0, samples = 0;
  for (let i = 0; i < a.pixels.length && i < b.pixels.length; i += 4 * 97) {
    const d = Math.abs(a.pixels[i] - b.pixels[i]) + Math.abs(a.pixels[i + 1] - b.pixels[i + 1]) +
      Math.abs(a.pixels[i + 2] - b.pixels[i + 2]);
    if (d > 24) ++changed;
    ++samples;
  }
  return samples ? changed / samples : 0;
}

async function withBrowser(profile, fn) {
  const browser = await launchChromium({ userDataDir: profile });
  try {
    return await fn(browser);
  } finally {
    await browser.close();
  }
}

async function runTest(base, goOffline) {
  const profile = freshProfileDir();
  const log = [];
  try {
    // 1. The menu, by touch.
    await withBrowser(profile, async (browser) => {
      const page = await openPhonePage(browser, base + 'index.html', log);
      await page.waitFor('Module.UTF8ToString(Module._peekshot_active_scene()) === "Main_Scene"', 20000, 'the menu');
      await sleep(1500);  // the menu's fade-in
      checkPicture(await screenshot(page, screenshotFile.replace(/\.png$/, '-menu.png')), 'menu');
      step('the menu shows');
      if (await page.evaluate('!!(Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state === "running")'))
        throw new Error('the sound runs before any tap: the unlock is not what starts it');
      await page.tap(...at(0.5, 0.609));  // Play
      await page.waitFor('Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state === "running"', 5000,
        'the sound to start at the first tap');
      step('Play tapped: the sound runs');
      await sleep(1500);  // the level select slides in
      await page.tap(...at(0.211, 0.256));  // the first level's button
      await page.waitFor('Module.UTF8ToString(Module._peekshot_active_scene()) === "Game_Scene"', 15000,
        'the first level to open after its button was tapped');
      await sleep(3000);  // the level's intro, then the first level's how-to-play card
      const card = await screenshot(page, screenshotFile.replace(/\.png$/, '-card.png'));
      await page.tap(...at(0.5, 0.815));  // its "Got it", low on the picture: a tap off by the bars misses it
      await sleep(2500);
      const level = await screenshot(page, screenshotFile);
      const summary = checkPicture(level, 'level 1');
      const changed = changedShare(card, level);
      if (changed < 0.2)
        throw new Error(`the how-to-play card stayed after its button was tapped (${Math.round(changed * 100)} % changed)`);
      step(`level 1 opened by touch; ${screenshotFile} is a picture (${summary.colours} colours)`);
      page.close();
    });

    // 2. Level 1 played by the autoplay player, flags from the address.
    let stored;
    await withBrowser(profile, async (browser) => {
      const page = await openPhonePage(browser, base + 'index.html?level=0&autoplay&seed=1', log);
      const started = Date.now();
      const report = await page.waitFor(`(() => {
          const lines = window.__peekshotReports || [];
          return lines.find((r) => r.level === 0) || null; })()`, 180000, 'the autoplay player to finish level 1')
        .catch(async (e) => {
          throw new Error(`${e.message}\n  last lines of the page:\n  ${log.slice(-8).join('\n  ')}`);
        });
      if (report.result !== 'cleared') throw new Error(`level 1 was not cleared: ${JSON.stringify(report)}`);
      step(`level 1 cleared by the autoplay player in ${((Date.now() - started) / 1000).toFixed(1)} s ` +
        `(${report.frames} frames)`);
      const end = Date.now() + 15000;
      for (;;) {
        stored = await readStoredSave(page);
        if (stored && stored.clearedLevelIds.includes(0) && stored.gold > 0) break;
        if (Date.now() > end)
          throw new Error(`the browser's storage has no save with level 1 cleared and gold: ${JSON.stringify(stored)}`);
        await sleep(200);
      }
      step(`the stored save holds the clear and ${stored.gold} gold`);
      page.close();
    });

    // 3. A reload, then a browser restart: the save is still there.
    await withBrowser(profile, async (browser) => {
      const page = await openPhonePage(browser, base + 'index.html', log);
      const before = await readSave(page);
      if (!before || !before.clearedLevelIds.includes(0) || before.gold < stored.gold)
        throw new Error(`after a browser restart the save lacks the clear or the gold (${stored.gold}): ${JSON.stringify(before)}`);
      step(`the browser quit and started again on the same profile: the save has level 1 cleared and ${before.gold} gold`);
      await page.evaluate('window.__beforeReload = true');
      await page.send('Page.reload', {});
      await page.waitFor('!window.__beforeReload && document.body && document.body.dataset.started', 60000,
        'the reloaded game to start');
      const save = await readSave(page);
      if (!save || !save.clearedLevelIds.includes(0) || save.gold < stored.gold)
        throw new Error(`after a reload the save lacks the clear or the gold (${stored.gold}): ${JSON.stringify(save)}`);
      step(`reloaded: the save has level 1 cleared and ${save.gold} gold`);

      // A second tab must not play beside the first: two copies of the save would overwrite each other.
      const second = await Page.openNew(browser.port, base + 'index.html');
      await second.waitFor(`document.getElementById('message') &&
          document.getElementById('message').textContent.includes('already open')`, 20000,
        'a second tab to say the game is open in another');
      if (await second.evaluate('!!document.body.dataset.started'))
        throw new Error('a second tab started the game beside the first');
      step('a second tab waits: the game is already open in the first');
      await second.send('Page.close');  // else it takes the game over when the first reloads
      second.close();

      // 4. Offline: the service worker kept every file; with the server gone the game still starts.
      const kept = await page.waitFor(`navigator.serviceWorker.ready
          .then(() => caches.open('peekshot-v1')).then((c) => c.keys()).then((k) => k.length >= 10 && k.length)`,
        30000, 'the offline copy to hold every file of the build');
      goOffline();
      await page.evaluate('window.__beforeReload = true');
      await page.send('Page.reload', {});
      await page.waitFor('!window.__beforeReload && document.body && document.body.dataset.started', 60000,
        'the game to start with the server gone');
      const offlineSave = await readSave(page);
      if (!offlineSave || !offlineSave.clearedLevelIds.includes(0))
        throw new Error(`offline the save lacks the clear: ${JSON.stringify(offlineSave)}`);
      step(`offline (the server stopped): the game starts from the ${kept} kept files, with its save`);
      page.close();
    });
  } finally {
    removeProfile(profile);
  }
}

// Chromium's helper processes may still be writing into the profile for a moment after the
// browser has gone. The profile is scratch: if it will not go, say so and leave it in the
// temporary folder rather than fail a run whose checks all passed.
function removeProfile(profile) {
  try {
    fs.rmSync(profile, { recursive: true, force: true, maxRetries: 25, retryDelay: 200 });
  } catch (e) {
    console.warn(`browser test: the scratch profile ${profile} was left behind (${e.message})`);
  }
}

async function runBench(base) {
  const level = Number(option('--level', '39')), frames = Number(option('--frames', '3600'));
  const profile = freshProfileDir();
  const log = [];
  try {
    await withBrowser(profile, async (browser) => {
      const page = await openPhonePage(browser,
        `${base}index.html?level=${level}&autoplay&seed=1&frames=${frames}&frame-stats`, log);
      await page.waitFor('document.body.dataset.runOver', frames * 100 + 60000, `${frames} frames`);
      const stats = log.find((l) => l.startsWith('frame times:'));
      const figures = await page.evaluate(`({
        heapMB: Module.HEAP8.length / 1048576,
        mainMs: +document.body.dataset.mainMs,
        firstFrameMs: +document.body.dataset.firstFrameMs,
        fps: +document.body.dataset.fps })`);
      const reports = await page.evaluate('window.__peekshotReports || []');
      console.log(`browser bench: level ${level}, ${frames} frames, seed 1`);
      console.log(`  ${stats || 'no frame times printed'}`);
      console.log(`  scene and level load (main): ${figures.mainMs.toFixed(0)} ms; first frame ` +
        `${figures.firstFrameMs.toFixed(0)} ms after the page began loading`);
      console.log(`  heap (WebAssembly memory) at the end: ${figures.heapMB.toFixed(0)} MB; ` +
        `frames a second: ${figures.fps.toFixed(1)}`);
      console.log(`  autoplay reports: ${JSON.stringify(reports)}`);
      page.close();
    });
  } finally {
    removeProfile(profile);
  }
}

const server = await serve(site, '127.0.0.1', 0);
const base = `http://127.0.0.1:${server.address().port}/`;
const started = Date.now();
try {
  await (bench ? runBench(base) : runTest(base, () => {
    server.close();
    server.closeAllConnections();
  }));
  if (!bench) step(`passed (${((Date.now() - started) / 1000).toFixed(0)} s)`);
} catch (e) {
  console.error(`browser test: FAILED: ${e.message}`);
  process.exitCode = 1;
} finally {
  server.close();
}
