// The frame in the browser against the native game: the same script (tests/web/scripts/
// frames.kesto: 600 passes of walking in the village) at the same window size (the settings'
// 800x800), timed between its two state lines; and the navigation's time to the first frame.
// Both draw in software here: the browser through SwiftShader, the native game through llvmpipe.
//
//   node bench/web-frame.mjs NATIVE_KESTO_SCRIPT BUILD_WEB_SITE (build-web/site)
// (run through kslot, from the repository root, with a private X server for the native game)
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';

const require = createRequire(path.resolve('tests/web/package.json'));
const { chromium } = require('playwright-core');
const [native, buildWeb] = process.argv.slice(2);
const script = 'tests/web/scripts/frames.kesto';
const passes = 600;

// Milliseconds between the first two lines starting with "state".
function between(times) {
  return times.length >= 2 ? times[1] - times[0] : NaN;
}

async function nativeFrame() {
  const home = fs.mkdtempSync('/tmp/kesto-bench-');
  const child = spawn(native, [script], {
    env: { ...process.env, XDG_DATA_HOME: home, XDG_CONFIG_HOME: home, ASAN_OPTIONS: 'detect_leaks=0' },
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  const times = [];
  let rest = '';
  child.stdout.on('data', (chunk) => {
    const now = performance.now();
    rest += chunk;
    const lines = rest.split('\n');
    rest = lines.pop();
    for (const line of lines)
      if (line.startsWith('state '))
        times.push(now);
  });
  await new Promise((resolve) => child.on('close', resolve));
  fs.rmSync(home, { recursive: true, force: true });
  return between(times) / passes;
}

async function browserFigures() {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    const file = name.startsWith('/scripts/') ? path.join('tests/web/scripts', path.basename(name))
                                              : path.join(buildWeb, path.normalize(name));
    fs.readFile(file, (error, body) => {
      response.writeHead(error ? 404 : 200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
      response.end(error ? undefined : body);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const base = `http://127.0.0.1:${server.address().port}/`;
  // Frames as fast as they come, as natively: no cap at the display's rate.
  const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium', headless: true,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox',
           '--disable-frame-rate-limit', '--disable-gpu-vsync'],
  });
  const page = await browser.newPage({ viewport: { width: 900, height: 900 } });
  // The first drawn frame: the first animation frame after the program's loop began.
  const started = performance.now();
  await page.goto(base + 'index.html');
  await page.waitForFunction(() => document.getElementById('status').hidden, null, { timeout: 30000, polling: 'raf' });
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));
  const firstFrameSeconds = (performance.now() - started) / 1000;
  await page.close();

  const scripted = await browser.newPage({ viewport: { width: 900, height: 900 } });
  const times = [];
  let done;
  const finished = new Promise((resolve) => { done = resolve; });
  scripted.on('console', (message) => {
    if (message.text().startsWith('state ')) {
      times.push(performance.now());
      if (times.length === 2)
        done();
    }
  });
  await scripted.goto(base + 'index.html?script=scripts/frames.kesto');
  await finished;
  await browser.close();
  server.close();
  return { firstFrameSeconds, frameMs: between(times) / passes };
}

const nativeMs = await nativeFrame();
const web = await browserFigures();
console.log(`first frame after navigation: ${web.firstFrameSeconds.toFixed(2)} s`);
console.log(`frame, native (llvmpipe):      ${nativeMs.toFixed(2)} ms`);
console.log(`frame, browser (SwiftShader):  ${web.frameMs.toFixed(2)} ms`);
console.log(`browser / native:              ${(web.frameMs / nativeMs).toFixed(2)}`);
