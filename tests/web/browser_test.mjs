// Drives the browser build (build/web, made by scripts/build-web) in Debian's Chromium, headless:
// the page loads and says it is ready, a busy lot saved in the browser comes back on a reload, a
// touch on the Build tab opens the Build window, a marketing upgrade is saved and survives a second
// reload, a hidden page copies its folder out, and a browser without WebGL 2 gets a plain message. Prints its figures (load times, frame
// times; with --bench the busy lot's frame benchmark beside the desktop build's) and a closing
// "N passed, N failed" line. Run it through tests/web/run.
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import zlib from 'node:zlib';

import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..', '..');
const webDir = process.env.FORECOURT_WEB_DIR || path.join(root, 'build', 'web');
const bench = process.argv.includes('--bench');
const shotDir = process.env.FORECOURT_WEB_SHOTS || fs.mkdtempSync(path.join(os.tmpdir(), 'forecourt-web-'));
const kGameFile = 'QuorbaneGame_GameSave.json';

let passed = 0, failed = 0;
function check(ok, what, detail = '') {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
  return ok;
}
// The aims for size and speed are figures, not checks: a busy machine must not fail the test. Each
// is printed as met or not, and listed again at the end.
const aims = [];
function aim(ok, what, detail) {
  aims.push(`${ok ? 'met    ' : 'NOT met'} ${what}: ${detail}`);
  console.log(`aim ${ok ? 'met' : 'NOT met'}: ${what}: ${detail}`);
}

// ---- A static server for the folder (wasm with its own type, so it compiles as it streams) ----
const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
               '.data': 'application/octet-stream'};
function serve() {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(webDir, name === '/' ? 'index.html' : name);
    if (!file.startsWith(webDir) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                        'Cache-Control': 'no-cache'});
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// ---- PNG pixels (8-bit RGB or RGBA, as Chromium writes them) ----
function decodePng(buf) {
  let off = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (off < buf.length) {
    const len = buf.readUInt32BE(off), type = buf.toString('ascii', off + 4, off + 8);
    const data = buf.subarray(off + 8, off + 8 + len);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      channels = {2: 3, 6: 4}[data[9]];
      if (data[8] !== 8 || !channels || data[12] !== 0) throw new Error('unexpected PNG format');
    } else if (type === 'IDAT') {
      idat.push(data);
    }
    off += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels, px = Buffer.alloc(width * height * 4);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const f = raw[y * (stride + 1)], line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? line[x - channels] : 0, b = prev[x], c = x >= channels ? prev[x - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const pred = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][f];
      line[x] = (line[x] + pred) & 255;
    }
    for (let x = 0; x < width; x++)
      for (let k = 0; k < 4; k++) px[(y * width + x) * 4 + k] = k < channels ? line[x * channels + k] : 255;
    prev = line;
  }
  return {width, height, px};
}

// How much of the picture is its commonest colour (in steps of 16) and how many colours it has.
function pictureStats(png) {
  const counts = new Map();
  for (let i = 0; i < png.px.length; i += 4) {
    const key = (png.px[i] >> 4) << 8 | (png.px[i + 1] >> 4) << 4 | png.px[i + 2] >> 4;
    counts.set(key, (counts.get(key) || 0) + 1);
  }
  const top = Math.max(...counts.values());
  return {colours: counts.size, commonest: top / (png.width * png.height)};
}

// The share of pixels that differ clearly between two pictures of the same size, inside a box.
function changedShare(a, b, box) {
  let changed = 0, all = 0;
  for (let y = Math.max(0, box.y); y < Math.min(a.height, box.y + box.h); y++)
    for (let x = Math.max(0, box.x); x < Math.min(a.width, box.x + box.w); x++) {
      const i = (y * a.width + x) * 4;
      const d = Math.abs(a.px[i] - b.px[i]) + Math.abs(a.px[i + 1] - b.px[i + 1]) + Math.abs(a.px[i + 2] - b.px[i + 2]);
      all++;
      if (d > 48) changed++;
    }
  return all ? changed / all : 0;
}

// ---- The browser ----
function chromiumPath() {
  if (process.env.FORECOURT_CHROMIUM) return process.env.FORECOURT_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    const r = spawnSync('sh', ['-c', `command -v ${name}`], {encoding: 'utf8'});
    if (r.status === 0 && r.stdout.trim()) return r.stdout.trim();
  }
  return null;
}

// Chromium draws WebGL with its own software renderer (SwiftShader) unless FORECOURT_BROWSER_GL=system:
// then through the system's OpenGL as the desktop build does (Mesa's llvmpipe on a machine without
// a graphics card), in a window, which needs a display (xvfb-run). The frame benchmark compares like
// with like that way.
const systemGl = process.env.FORECOURT_BROWSER_GL === 'system';

async function launch(extraArgs = []) {
  const gl = systemGl ? ['--use-angle=gl', '--use-gl=angle', '--ignore-gpu-blocklist']
                      : ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
  const args = [...gl, '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic',
                '--autoplay-policy=user-gesture-required', ...extraArgs];
  // Chromium refuses its sandbox to root only.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({executablePath: chromiumPath(), headless: !systemGl, args,
                           userDataDir: fs.mkdtempSync(path.join(os.tmpdir(), 'forecourt-chromium-')),
                           protocolTimeout: 600000});
}

// Collects the page's console lines; waitFor resolves when one matches.
function consoleOf(page) {
  const lines = [];
  let waiters = [];
  page.on('console', (m) => {
    const text = m.text();
    lines.push({text, at: performance.now()});
    waiters = waiters.filter((w) => !(w.re.test(text) && (w.resolve(performance.now()), true)));
  });
  page.on('pageerror', (e) => lines.push({text: 'page error: ' + e.message, at: performance.now()}));
  return {
    lines,
    waitFor(re, ms) {
      const seen = lines.find((l) => re.test(l.text) && l.at >= (this.since || 0));
      if (seen) return Promise.resolve(seen.at);
      return new Promise((resolve, reject) => {
        const w = {re, resolve};
        waiters.push(w);
        setTimeout(() => reject(new Error(`no console line ${re} in ${ms / 1000} s; the page said:\n  ` +
                                          lines.slice(-15).map((l) => l.text).join('\n  '))), ms);
      });
    },
  };
}

async function probe(page, what) {
  const out = await page.evaluate((p) => Module.ccall('forecourt_probe', 'string', ['string'], [p]), what);
  if (out === 'missing') return null;
  const [shown, x, y, w, h, ...text] = out.split(' ');
  return {shown: shown === '1', x: +x, y: +y, w: +w, h: +h, text: text.join(' ')};
}

const frames = (page, n) => page.evaluate((k) => new Promise((done) => {
  let left = k;
  const step = () => (--left <= 0 ? done() : requestAnimationFrame(step));
  requestAnimationFrame(step);
}), n);

async function readSave(page) {
  return page.evaluate((name) => {
    try {
      return JSON.parse(FS.readFile('/saves/' + name, {encoding: 'utf8'}));
    } catch (e) {
      return null;
    }
  }, kGameFile);
}

async function waitForSync(page, after, ms) {
  await page.waitForFunction((n) => Module.forecourtSyncs > n, {timeout: ms}, after);
}

async function loadAndWait(page, log, how) {
  log.since = performance.now();
  const t0 = performance.now();
  await how();
  const at = await log.waitFor(/^forecourt: ready$/, 60000);
  return (at - t0) / 1000;
}

async function main() {
  if (!fs.existsSync(path.join(webDir, 'forecourt.wasm'))) {
    console.log(`browser test: ${webDir} has no build; run scripts/build-web first`);
    process.exit(1);
  }
  const server = await serve();
  const url = `http://127.0.0.1:${server.address().port}/`;
  const sizes = Object.fromEntries(['forecourt.wasm', 'forecourt.data', 'forecourt.js', 'index.html']
    .map((f) => [f, fs.statSync(path.join(webDir, f)).size]));
  console.log(`browser test: ${chromiumPath()}, pictures in ${shotDir}`);
  console.log(`sizes: wasm ${(sizes['forecourt.wasm'] / 1e6).toFixed(2)} MB, data ${(sizes['forecourt.data'] / 1e6).toFixed(2)} MB, ` +
              `script ${(sizes['forecourt.js'] / 1e3).toFixed(0)} kB; wasm with the data ` +
              `${((sizes['forecourt.wasm'] + sizes['forecourt.data']) / 1e6).toFixed(2)} MB`);
  aim(sizes['forecourt.wasm'] < 8e6, 'the .wasm is under 8 MB', `${sizes['forecourt.wasm']} bytes`);

  const browser = await launch();
  try {
    const page = await browser.newPage();
    // An upright phone: 390 x 844 CSS pixels at twice the density, touch.
    await page.setViewport({width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true});
    const log = consoleOf(page);

    // 1. A new game in a fresh browser.
    const first = await loadAndWait(page, log, () => page.goto(url));
    aim(first < 5, 'page load to "forecourt: ready" under 5 s (a fresh browser)', `${first.toFixed(2)} s`);
    const drawable = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    check(drawable[0] === 780 && drawable[1] === 1688, 'the canvas fills the page at the device pixel ratio',
          drawable.join('x'));
    await page.screenshot({path: path.join(shotDir, 'new_game.png')});
    // The mascot's name is typed with the phone's keyboard: a tap on the game's field focuses the
    // page's typing field, and what is typed there reaches the game.
    const nameField = await probe(page, 'TutorialCanvas/IntroBox/inputField');
    if (check(nameField && nameField.shown, "the new game asks for the mascot's name")) {
      await page.touchscreen.tap(nameField.x + nameField.w / 2, nameField.y + nameField.h / 2);
      await frames(page, 10);
      const focused = await page.evaluate(() => document.activeElement && document.activeElement.id);
      check(focused === 'typing', "a tap on the name field brings up the phone's keyboard", `focus on ${focused}`);
      await page.keyboard.type('Rosaa');
      await page.keyboard.press('Backspace');
      await frames(page, 10);
      const typed = await probe(page, 'TutorialCanvas/IntroBox/inputField');
      check(typed && typed.text === 'Rosa', 'what is typed reaches the game', typed ? `"${typed.text}"` : 'missing');
    }

    // 2. A saved busy lot put in the browser's storage comes back on a reload.
    const busy = path.join(root, 'tests', 'app', 'busy_lot');
    const files = Object.fromEntries(fs.readdirSync(busy).map((f) => [f, fs.readFileSync(path.join(busy, f), 'utf8')]));
    const syncs = await page.evaluate((fs_) => {
      for (const [name, text] of Object.entries(fs_)) FS.writeFile('/saves/' + name, text);
      return new Promise((done) => FS.syncfs(false, (err) => done(err ? -1 : Module.forecourtSyncs)));
    }, files);
    check(syncs >= 0, 'the busy lot is written to IndexedDB');
    const second = await loadAndWait(page, log, () => page.reload());
    aim(second < 5, 'reload to "forecourt: ready" under 5 s', `${second.toFixed(2)} s`);
    const seeded = JSON.parse(files[kGameFile]);
    const loaded = await readSave(page);
    check(loaded && loaded.curCash === seeded.curCash, 'the reloaded page reads the saved lot', loaded ? `cash ${loaded.curCash}` : 'no file');
    await frames(page, 90);
    const lotPath = path.join(shotDir, 'busy_lot_upright.png');
    const lotShot = await page.screenshot({path: lotPath});
    const lot = decodePng(lotShot);
    const stats = pictureStats(lot);
    check(stats.colours > 40 && stats.commonest < 0.9, 'the lot is drawn (not a blank picture)',
          `${stats.colours} colours, commonest ${(stats.commonest * 100).toFixed(0)} %`);

    // 3. A touch on the Build tab opens the Build window.
    const tab = await probe(page, 'HUD/Tab Build');
    if (check(tab && tab.shown, 'the Build tab is on screen', tab ? `${tab.x},${tab.y} ${tab.w}x${tab.h}` : 'missing')) {
      await page.touchscreen.tap(tab.x + tab.w / 2, tab.y + tab.h / 2);
      await frames(page, 45);
      const win = await probe(page, 'ShopCanvas/ConstructWindow');
      check(win && win.shown, 'the Build window opened after the tap');
      const buildShot = await page.screenshot({path: path.join(shotDir, 'build_window_upright.png')});
      const build = decodePng(buildShot);
      const box = win ? {x: Math.round(win.x * 2), y: Math.round(win.y * 2), w: Math.round(win.w * 2), h: Math.round(win.h * 2)}
                      : {x: 0, y: 0, w: build.width, h: build.height};
      const share = changedShare(lot, build, box);
      check(share > 0.3, 'the picture shows the window where it opened', `${(share * 100).toFixed(0)} % of its pixels changed`);
      check(pictureStats(build).colours > 40, 'the Build window picture is not blank');
      const close = await probe(page, 'ShopCanvas/ConstructWindow/Close');
      if (close && close.shown) await page.touchscreen.tap(close.x + close.w / 2, close.y + close.h / 2);
      await frames(page, 30);
    }
    const audio = await page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
    check(audio === 'running', 'the sound started with the first touch', `audio context ${audio}`);

    // 4. A marketing upgrade is saved by the game and survives a reload.
    const syncsBefore = await page.evaluate(() => Module.forecourtSyncs);
    const marketing = await probe(page, 'HUD/Tab Marketing');
    let afterUpgrade = null;
    if (check(marketing && marketing.shown, 'the Marketing tab is on screen')) {
      await page.touchscreen.tap(marketing.x + marketing.w / 2, marketing.y + marketing.h / 2);
      await frames(page, 45);
      const up = await probe(page, 'BusinessCanvas/Marketing Window/Row 0/Upgrade');
      if (check(up && up.shown, 'the marketing window shows its first Upgrade button')) {
        await page.touchscreen.tap(up.x + up.w / 2, up.y + up.h / 2);
        await frames(page, 10);
        await waitForSync(page, syncsBefore, 15000).catch(() => {});
        afterUpgrade = await readSave(page);
        check(afterUpgrade && afterUpgrade.curCash < seeded.curCash, 'the game saved the upgrade',
              afterUpgrade ? `cash ${seeded.curCash} -> ${afterUpgrade.curCash}, coupe level ${afterUpgrade.coupeLvl}` : 'no file');
      }
    }
    const timesUpright = await page.evaluate(() => Module.ccall('forecourt_frame_times', 'string', [], []));
    // 5. Hidden (another tab in front), the page copies the folder out at once, changed or not: the
    // settings held in memory may be all that changed, and a hidden page may never come back.
    const syncsShown = await page.evaluate(() => Module.forecourtSyncs);
    const other = await browser.newPage();
    await other.bringToFront();
    const hidden = await page.waitForFunction((n) => document.visibilityState === 'hidden' && Module.forecourtSyncs > n,
                                              {timeout: 10000, polling: 100}, syncsShown).then(() => true, () => false);
    check(hidden, 'a hidden page copies the data folder to IndexedDB');
    await other.close();
    await page.bringToFront();
    const third = await loadAndWait(page, log, () => page.reload());
    const survived = await readSave(page);
    check(afterUpgrade && survived && survived.curCash === afterUpgrade.curCash && survived.coupeLvl === afterUpgrade.coupeLvl,
          'the saved upgrade survived the reload', survived ? `cash ${survived.curCash}` : 'no file');
    console.log(`load times: fresh ${first.toFixed(2)} s, reload ${second.toFixed(2)} s, ${third.toFixed(2)} s`);
    const [n, mean, p99, work] = timesUpright.split(' ');
    console.log(`frames at 780x1688 (upright phone, DPR 2), busy lot: ${n} frames, mean ${mean} ms, ` +
                `99th percentile ${p99} ms, the game's own work ${work} ms a frame`);

    // 6. The busy lot's frame benchmark, as the desktop's --bench-frames measures it.
    if (bench) {
      await page.evaluate((fs_) => {
        for (const [name, text] of Object.entries(fs_)) FS.writeFile('/saves/' + name, text);
        return new Promise((done) => FS.syncfs(false, () => done()));
      }, files);
      await page.setViewport({width: 1280, height: 720, deviceScaleFactor: 1});
      log.since = performance.now();
      await page.goto(url + '?args=--bench-frames+600');
      await log.waitFor(/^bench: processor time/, 300000);
      const lines = log.lines.filter((l) => l.at >= log.since && /^bench:/.test(l.text)).map((l) => l.text);
      console.log('browser ' + lines.join('\nbrowser '));
      const browserMean = +/frame mean ([\d.]+) ms/.exec(lines.join('\n'))[1];
      const browserUpdate = +/game update mean ([\d.]+) ms/.exec(lines.join('\n'))[1];
      const desktop = path.join(root, 'build', 'release', 'app', 'forecourt');
      if (fs.existsSync(desktop)) {
        const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'forecourt-lot-'));
        for (const [name, text] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), text);
        const r = spawnSync(desktop, ['--data-dir', dir, '--bench-frames', '600'], {encoding: 'utf8'});
        console.log('desktop ' + r.stdout.trim().split('\n').join('\ndesktop '));
        const m = /frame mean ([\d.]+) ms/.exec(r.stdout);
        if (m) {
          const ratio = browserMean / +m[1];
          console.log(`bench: the browser's frame is ${ratio.toFixed(2)} times the desktop's`);
          aim(ratio <= 1.5, "the browser's busy-lot frame within 1.5 times the desktop's", ratio.toFixed(2));
        }
        // The game's own step, without the drawing (which each side's software GL does its own way).
        const u = /game update mean ([\d.]+) ms/.exec(r.stdout);
        if (u) console.log(`bench: the browser's game update is ${(browserUpdate / +u[1]).toFixed(2)} times the desktop's`);
        fs.rmSync(dir, {recursive: true, force: true});
      } else {
        console.log('bench: no desktop build (build/release/app/forecourt) to compare with');
      }
    }
    const errors = log.lines.filter((l) => /page error|Aborted|exception/i.test(l.text));
    check(errors.length === 0, 'the page reported no error', errors.map((l) => l.text).join('; '));
  } finally {
    await browser.close();
  }

  // 7. Without WebGL the page says so.
  const plain = await launch(['--disable-webgl', '--disable-webgl2']);
  try {
    const page = await plain.newPage();
    await page.goto(url);
    await page.waitForFunction(() => !document.getElementById('message').hidden, {timeout: 10000});
    const text = await page.$eval('#message', (e) => e.textContent);
    check(/WebGL 2/.test(text), 'a browser without WebGL 2 gets a plain message', text.slice(0, 60) + '…');
  } finally {
    await plain.close();
  }
  server.close();
  console.log('aims:\n  ' + aims.join('\n  '));
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

main().catch((e) => {
  console.log(`FAIL ${e.stack || e}`);
  console.log(`${passed} passed, ${failed + 1} failed`);
  process.exit(1);
});
