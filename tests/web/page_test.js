// The page in a real browser (Debian's chromium through playwright-core):
// both programs load, their frames match the desktop's headless frames of
// the same camera, the walk answers keys, the locked mouse turns it, the
// panel and the overhead map toggle, Escape and a click pause and resume it,
// walk.demo plays to its end along the desktop's camera path, a timedemo
// prints its line, a screenshot comes as a PNG
// download, and the console stays free of errors. The test starts its own
// servers on 127.0.0.1 and stops them by their process ids. Every wait is
// bounded and polls.
//
// Usage: node page_test.js SITE DATA SHOT
//   SITE  the site folder of the web build
//   DATA  the folder with the textures (the desktop frames are drawn there)
//   SHOT  the desktop's vantorel-shot
'use strict';

const { chromium } = require('playwright-core');
const { spawn, execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const [site, data, shot] = process.argv.slice(2).map((p) => path.resolve(p));
if (!site || !data || !shot) {
  console.error('usage: node page_test.js SITE DATA SHOT');
  process.exit(2);
}
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'vantorel-page-'));
const serveScript = path.join(__dirname, '..', '..', 'web', 'serve.py');

const results = [];
const report = [];  // lines printed after the results: the frame table, times
const consoleErrors = [];

// --- servers ------------------------------------------------------------------

// Starts serve.py on a free port; resolves with its address and process.
function startServer(plain) {
  return new Promise((resolve, reject) => {
    const args = plain ? [serveScript, '--plain', site, '0'] : [serveScript, site, '0'];
    const server = spawn('python3', args, { stdio: ['ignore', 'pipe', 'inherit'] });
    const timer = setTimeout(() => reject(new Error('the server did not print its address')), 10000);
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const match = /http:\/\/127\.0\.0\.1:\d+\//.exec(text);
      if (match) {
        clearTimeout(timer);
        resolve({ url: match[0], process: server });
      }
    });
    server.on('exit', (code) => reject(new Error('the server ended with ' + code)));
  });
}

function stopServer(server) {
  try {
    process.kill(server.process.pid, 'SIGTERM');
  } catch (e) {
    // already gone
  }
}

// --- helpers ------------------------------------------------------------------

async function poll(what, check, timeoutMs = 15000, everyMs = 50) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await new Promise((r) => setTimeout(r, everyMs));
  }
}

// A page of its own; `settings`, when given, is the settings file's text the
// browser holds before the page loads.
async function openPage(browser, url, query, settings) {
  const context = await browser.newContext({ viewport: { width: 640, height: 480 }, acceptDownloads: true });
  if (settings !== undefined) {
    await context.addInitScript((text) => window.localStorage.setItem('vantorel.conf', text), settings);
  }
  const page = await context.newPage();
  page.on('console', (message) => {
    if (message.type() === 'error') consoleErrors.push(query + ': ' + message.text());
  });
  page.on('pageerror', (error) => consoleErrors.push(query + ': ' + error.message));
  await page.goto(url + query);
  await poll('the first frame of ' + query, () => page.evaluate(() => window.vantorelPage && window.vantorelPage.frames > 0));
  return { page, context };
}

const state = (page) => page.evaluate(() => window.vantorelPage);

// A hash of the canvas below the frame counter's line (which changes on its own).
const viewHash = (page) =>
  page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const pixels = canvas.getContext('2d').getImageData(0, 24, canvas.width, canvas.height - 24).data;
    let hash = 2166136261;
    for (let i = 0; i < pixels.length; i += 3) hash = Math.imul(hash ^ pixels[i], 16777619) >>> 0;
    return hash;
  });

// Two hashes taken some frames apart agree: the picture has settled.
async function settledHash(page) {
  let last = await viewHash(page);
  return poll('a settled picture', async () => {
    const frames = (await state(page)).frames;
    await poll('two more frames', async () => (await state(page)).frames >= frames + 2, 5000);
    const now = await viewHash(page);
    const same = now === last;
    last = now;
    return same ? now : 0;
  });
}

async function pressKey(page, key, holdMs = 150) {
  await page.keyboard.down(key);
  await new Promise((r) => setTimeout(r, holdMs));
  await page.keyboard.up(key);
}

async function test(name, body) {
  try {
    await body();
    results.push([name, true]);
    console.log('ok     ' + name);
  } catch (error) {
    results.push([name, false]);
    console.log('FAILED ' + name + ': ' + (error && error.message));
  }
}

// --- the desktop's frames -------------------------------------------------------

const cameras = [
  { x: 4000, y: 4000, heading: 0.001 },
  { x: 17200, y: 4400, heading: 4.75 },
  { x: 4195.35, y: 17885.6, heading: 2.0 },
  { x: 10000, y: 8000, heading: 0.785 },
  { x: 6000, y: 12000, heading: 5.5 },
];
const modes = [
  { name: 'mip 2, bilinear 1', mip: 2, bilinear: 1, walls: 1, banded: 1 },
  { name: 'mip 0, nearest', mip: 0, bilinear: 0, walls: 1, banded: 1 },
  { name: 'mip 1, bilinear 2, direct', mip: 1, bilinear: 2, walls: 1, banded: 0 },
  { name: 'mip 2, bilinear 3', mip: 2, bilinear: 3, walls: 1, banded: 1 },
  { name: 'no walls', mip: 2, bilinear: 1, walls: 0, banded: 1 },
];
const eye = 640;

// The desktop's frame as RGB rows from the top, from its 24-bit BMP.
function desktopFrame(camera, mode) {
  const out = path.join(scratch, 'shot.bmp');
  execFileSync(shot, ['--size', '640x480', '--pos', camera.x + ',' + camera.y, '--heading', String(camera.heading),
    '--eye', String(eye), '--mip', String(mode.mip), '--bilinear', String(mode.bilinear), '--walls',
    String(mode.walls), '--banded', String(mode.banded), '--out', out], { cwd: data, timeout: 30000 });
  const bmp = fs.readFileSync(out);
  const offset = bmp.readUInt32LE(10);
  const width = bmp.readInt32LE(18);
  const height = bmp.readInt32LE(22);
  const stride = Math.ceil((width * 3) / 4) * 4;
  const rgb = Buffer.alloc(width * Math.abs(height) * 3);
  for (let y = 0; y < Math.abs(height); ++y) {
    const row = height > 0 ? Math.abs(height) - 1 - y : y;
    for (let x = 0; x < width; ++x) {
      const at = offset + row * stride + x * 3;
      const to = (y * width + x) * 3;
      rgb[to] = bmp[at + 2];
      rgb[to + 1] = bmp[at + 1];
      rgb[to + 2] = bmp[at];
    }
  }
  return rgb;
}

// The hash of the camera's path through walk.demo on the desktop, from the
// headless timedemo of the program beside SHOT's build (taken once).
let desktopPath = null;
function desktopCameraPath() {
  if (desktopPath !== null) return desktopPath;
  const program = path.join(path.dirname(shot), '..', '..', 'app', 'vantorel-headless');
  const home = path.join(scratch, 'desktop-home');
  fs.mkdirSync(home, { recursive: true });
  const env = { ...process.env, HOME: home, XDG_CONFIG_HOME: path.join(home, 'config'),
    XDG_DATA_HOME: path.join(home, 'data'), XDG_PICTURES_DIR: path.join(home, 'pictures') };
  const line = execFileSync(program, ['--timedemo', path.join(data, 'demos', 'walk.demo'), '--headless'],
    { cwd: data, env, timeout: 120000 }).toString();
  desktopPath = cameraPathOf(line);
  return desktopPath;
}

// The camera path's hash at the end of a timedemo line.
function cameraPathOf(line) {
  const match = /; camera path ([0-9a-f]{16})$/m.exec(line);
  if (!match) throw new Error('no camera path in "' + line.trim() + '"');
  return match[1];
}

// The hash of the camera's path in the page's last demo, as the desktop prints it.
const pageCameraPath = (page) =>
  page.evaluate(() => [1, 0].map((high) => (Module._vantorelCameraPath(high) >>> 0).toString(16).padStart(8, '0')).join(''));

// The page's frame of the same camera, as RGB rows from the top.
async function pageFrame(page, camera, mode) {
  const base64 = await page.evaluate(([c, m, e]) => {
    if (!Module._vantorelShowCamera(c.x, c.y, c.heading, e, m.mip, m.bilinear, m.walls, m.banded)) return '';
    const canvas = document.getElementById('canvas');
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    const rgb = new Uint8Array((pixels.length / 4) * 3);
    for (let i = 0, j = 0; i < pixels.length; i += 4, j += 3) {
      rgb[j] = pixels[i];
      rgb[j + 1] = pixels[i + 1];
      rgb[j + 2] = pixels[i + 2];
    }
    for (let i = 0; i < rgb.length; i += 32768) text += String.fromCharCode.apply(null, rgb.subarray(i, i + 32768));
    return btoa(text);
  }, [camera, mode, eye]);
  return Buffer.from(base64, 'base64');
}

// The direct pass marks its rebuilt tables with a red "!" at (320, 0); the
// page's glyphs are the browser's, not the desktop's font, so that box is
// left out of the comparison of those frames.
const markerBox = { left: 316, right: 336, top: 0, bottom: 16 };
const inMarker = (i) => {
  const x = (i / 3) % 640;
  const y = Math.floor(i / 3 / 640);
  return x >= markerBox.left && x < markerBox.right && y >= markerBox.top && y < markerBox.bottom;
};

// Pixels that differ, and the largest difference of one channel.
function compare(a, b, skipMarker) {
  if (a.length !== b.length) return { pixels: -1, largest: 255 };
  let pixels = 0;
  let largest = 0;
  for (let i = 0; i < a.length; i += 3) {
    if (skipMarker && inMarker(i)) continue;
    const d = Math.max(Math.abs(a[i] - b[i]), Math.abs(a[i + 1] - b[i + 1]), Math.abs(a[i + 2] - b[i + 2]));
    if (d > 0) ++pixels;
    if (d > largest) largest = d;
  }
  return { pixels, largest };
}

// --- the tests ------------------------------------------------------------------

(async () => {
  let browser = null;
  let isolated = null;
  let plain = null;
  const watchdog = setTimeout(() => {
    console.log('FAILED the whole run took longer than 480 s');
    console.log('0 passed, 1 failed');
    if (isolated) stopServer(isolated);
    if (plain) stopServer(plain);
    process.exit(1);
  }, 480000);
  try {
    isolated = await startServer(false);
    plain = await startServer(true);
    browser = await chromium.launch({
      executablePath: process.env.VANTOREL_CHROMIUM || '/usr/bin/chromium',
      args: ['--no-sandbox', '--disable-gpu'],
      timeout: 30000,
    });

    // The frames of both programs beside the desktop's.
    const desktop = cameras.map((camera) => modes.map((mode) => desktopFrame(camera, mode)));
    const table = {};
    for (const [build, query] of [['threads', '?mode=640x480&threads=4&no-config'], ['one', '?mode=640x480&build=one&no-config']]) {
      await test(build + ': the page loads and draws', async () => {
        const { page, context } = await openPage(browser, isolated.url, query);
        const s = await state(page);
        if (s.build !== build) throw new Error('the page chose ' + s.build);
        report.push(build + ': first frame ' + s.firstFrame.toFixed(0) + ' ms after the loader started');
        table[build] = [];
        for (let c = 0; c < cameras.length; ++c) {
          for (let m = 0; m < modes.length; ++m) {
            const got = await pageFrame(page, cameras[c], modes[m]);
            table[build].push(compare(got, desktop[c][m], modes[m].banded === 0));
          }
        }
        await context.close();
      });
    }
    await test('both programs draw the same frames', async () => {
      if (!table.threads || !table.one) throw new Error('a program did not draw');
      table.threads.forEach((r, i) => {
        if (r.pixels !== table.one[i].pixels) throw new Error('frame ' + i + ' differs between the programs');
      });
    });
    await test('the frames are the desktop\'s, pixel for pixel', async () => {
      const all = (table.one || []).concat(table.threads || []);
      if (all.length === 0) throw new Error('no frames');
      // The walk's own trigonometry gives the same bits in both builds, so
      // every pixel agrees (the direct pass's text marker aside).
      const worst = all.reduce((w, r) => (r.pixels < 0 ? Infinity : Math.max(w, r.pixels)), 0);
      if (worst !== 0) throw new Error('up to ' + worst + ' pixels differ');
    });
    if (table.one) {
      report.push('pixels differing from the desktop (640 x 480; largest channel difference):');
      report.push(['camera'].concat(modes.map((m) => m.name)).join(' | '));
      cameras.forEach((camera, c) => {
        const cells = modes.map((m, i) => {
          const r = table.one[c * modes.length + i];
          return r.pixels + (r.pixels > 0 ? ' (' + r.largest + ')' : '');
        });
        report.push([camera.x + ',' + camera.y + ' @' + camera.heading].concat(cells).join(' | '));
      });
    }

    await test('a plain static host gets the one-thread program', async () => {
      const { page, context } = await openPage(browser, plain.url, '?no-config');
      const s = await state(page);
      if (s.build !== 'one') throw new Error('the page chose ' + s.build);
      await context.close();
    });

    await test('the walk draws once per animation frame, no more', async () => {
      const { page, context } = await openPage(browser, isolated.url, '?mode=640x480&no-config');
      const counts = await page.evaluate(() => new Promise((resolve) => {
        const first = window.vantorelPage.passes;
        let animationFrames = 0;
        const tick = () => { ++animationFrames; requestAnimationFrame(tick); };
        requestAnimationFrame(tick);
        setTimeout(() => resolve({ frames: window.vantorelPage.passes - first, animationFrames }), 1000);
      }));
      if (counts.frames < 5) throw new Error('only ' + counts.frames + ' frames in a second');
      if (counts.frames > counts.animationFrames + 2) {
        throw new Error(counts.frames + ' frames in ' + counts.animationFrames + ' animation frames');
      }
      await context.close();
    });

    await test('a settings file asking for more threads than the page made workers for still draws', async () => {
      const { page, context } = await openPage(browser, isolated.url, '?mode=640x480', 'threads = 64\n');
      const s = await state(page);
      if (s.build !== 'threads') throw new Error('the page chose ' + s.build);
      const first = s.passes;
      await poll('frames after the first', () => page.evaluate((n) => window.vantorelPage.passes > n + 10, first));
      await context.close();
    });

    await test('keys walk, the locked mouse turns, the panel and the overhead map toggle, Escape pauses, a click resumes', async () => {
      const { page, context } = await openPage(browser, isolated.url, '?mode=640x480&no-config');
      const start = await settledHash(page);
      await pressKey(page, 'ArrowUp', 300);
      const walked = await poll('the walk forward', async () => {
        const h = await settledHash(page);
        return h !== start ? h : 0;
      });

      await page.click('#canvas');
      await poll('the pointer lock', () => page.evaluate(() => document.pointerLockElement !== null));
      await page.mouse.move(320, 240);
      for (let i = 1; i <= 10; ++i) await page.mouse.move(320 + i * 10, 240);
      const turned = await poll('the turn', async () => {
        const h = await settledHash(page);
        return h !== walked ? h : 0;
      });

      await pressKey(page, 'KeyH');
      const panel = await poll('the panel', async () => {
        const h = await settledHash(page);
        return h !== turned ? h : 0;
      });
      await pressKey(page, 'KeyH');
      await poll('the panel to go', async () => (await settledHash(page)) === turned);
      if (panel === turned) throw new Error('the panel did not show');

      await pressKey(page, 'Tab');
      await poll('the overhead map', async () => {
        const h = await settledHash(page);
        return h !== turned ? h : 0;
      });
      await pressKey(page, 'Tab');
      await poll('the overhead map to go', async () => (await settledHash(page)) === turned);

      // The browser lets the pointer go on Escape; the walk waits behind its line.
      await page.keyboard.press('Escape');
      await page.evaluate(() => document.exitPointerLock());
      await poll('the pause', async () => (await state(page)).paused);
      const line = await page.evaluate(() => document.getElementById('line'));
      const text = await page.evaluate(() => [document.getElementById('line').textContent, document.getElementById('line').hidden]);
      if (text[0] !== 'click to walk' || text[1]) throw new Error('the line shows "' + text[0] + '"');
      void line;
      const frames = (await state(page)).frames;
      await new Promise((r) => setTimeout(r, 300));
      if ((await state(page)).frames !== frames) throw new Error('the paused walk went on drawing');
      await page.click('#canvas');
      await poll('the walk to go on', async () => !(await state(page)).paused && (await state(page)).frames > frames);
      await context.close();
    });

    await test('a level dropped on the page is walked at once', async () => {
      const { page, context } = await openPage(browser, isolated.url, '?mode=640x480&no-config');
      const before = await settledHash(page);
      const level = fs.readFileSync(path.join(__dirname, '..', '..', 'levels', 'maze.level')).toString('base64');
      await page.evaluate((bytes) => {
        const text = atob(bytes);
        const data = new Uint8Array(text.length);
        for (let i = 0; i < text.length; ++i) data[i] = text.charCodeAt(i);
        const transfer = new DataTransfer();
        transfer.items.add(new File([data], 'maze.level'));
        document.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
      }, level);
      await poll('the dropped level', async () => (await settledHash(page)) !== before);
      const s = await state(page);
      // The page says it loaded the level, and that it cannot watch it for
      // saves (its memory file system sends no file events); nothing else.
      if (s.err.some((l) => /maze\.level/.test(l) && !/ loaded$|cannot watch/.test(l))) throw new Error(s.err.join('; '));
      await context.close();
    });

    await test('a screenshot is saved as a PNG download', async () => {
      const { page, context } = await openPage(browser, isolated.url, '?mode=640x480&no-config');
      const waiting = page.waitForEvent('download', { timeout: 15000 });
      await pressKey(page, 'PrintScreen');
      const download = await waiting;
      const file = path.join(scratch, 'shot.png');
      await download.saveAs(file);
      const png = fs.readFileSync(file);
      if (png.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
      if (png.readUInt32BE(16) !== 640 || png.readUInt32BE(20) !== 480) throw new Error('not 640 x 480');
      // The browser compressed it: far below the stored 640 x 480 x 3 bytes.
      if (png.length > 640 * 480 * 2) throw new Error('not compressed: ' + png.length + ' bytes');
      if (!/^vantorel-\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.png$/.test(download.suggestedFilename())) {
        throw new Error('named ' + download.suggestedFilename());
      }
      await context.close();
    });

    await test('walk.demo plays to its end', async () => {
      const { page, context } = await openPage(browser, isolated.url, '?play=walk.demo');
      await poll('the end of the demo', async () => (await state(page)).ended !== null, 120000, 200);
      const s = await state(page);
      if (s.ended !== 0) throw new Error('ended with status ' + s.ended + ': ' + s.err.join('; '));
      if (s.err.some((l) => /ended after/.test(l))) throw new Error(s.err.join('; '));
      const walked = await pageCameraPath(page);
      if (walked !== desktopCameraPath()) {
        throw new Error('the camera path ' + walked + ' is not the desktop\'s ' + desktopCameraPath());
      }
      report.push('walk.demo: ' + s.frames + ' frames shown, camera path ' + walked);
      await context.close();
    });

    for (const [build, query] of [['one', '?timedemo=walk.demo&build=one'],
      ['threads 1', '?timedemo=walk.demo&threads=1'],
      ['threads 4', '?timedemo=walk.demo&threads=4']]) {
      await test('timedemo in the page (' + build + ')', async () => {
        const { page, context } = await openPage(browser, isolated.url, query);
        await poll('the timedemo line', async () => (await state(page)).out.length > 0, 120000, 200);
        const s = await state(page);
        if (s.ended !== 0 && s.ended !== null) throw new Error('ended with status ' + s.ended);
        const walked = cameraPathOf(s.out.join('\n'));
        if (walked !== desktopCameraPath()) {
          throw new Error('the camera path ' + walked + ' is not the desktop\'s ' + desktopCameraPath());
        }
        report.push('timedemo ' + build + ': ' + s.out.join(' '));
        await context.close();
      });
    }

    await test('the console is free of errors', async () => {
      if (consoleErrors.length > 0) throw new Error(consoleErrors.join('; '));
    });
  } catch (error) {
    results.push(['the test run', false]);
    console.log('FAILED the test run: ' + (error && error.message));
  } finally {
    if (browser) await browser.close().catch(() => {});
    if (isolated) stopServer(isolated);
    if (plain) stopServer(plain);
    clearTimeout(watchdog);
    fs.rmSync(scratch, { recursive: true, force: true });
  }
  for (const line of report) console.log(line);
  const passed = results.filter((r) => r[1]).length;
  const failed = results.length - passed;
  console.log(passed + ' passed, ' + failed + ' failed');
  process.exit(failed === 0 ? 0 : 1);
})();
