// The browser build in a real browser: Debian's Chromium, headless, WebGL 2 through SwiftShader,
// driven by playwright-core. Serves build-web/ (and tests/web/scripts/ as scripts/) on 127.0.0.1.
//
//   node tests/web/browser-test.mjs BUILD_WEB NATIVE_FINISHED_LINE OUT_DIR
//
// Checks: the page loads with no console error and no failed request, and draws (pictures of
// the title, of play and of the win in OUT_DIR); the castle-win script ends in NATIVE_FINISHED_LINE, the line the native game
// printed for it, with its records kept in the page's storage; after a reload a second script
// sees the kept best run as its ghost. Prints "N passed, N failed".
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const [buildWeb, nativeFinished, outDir] = process.argv.slice(2);
const here = path.dirname(fileURLToPath(import.meta.url));
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.png': 'image/png', '.kesto': 'text/plain' };

function serve() {
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    const name = decodeURIComponent(url.pathname);
    const file = name.startsWith('/scripts/')
      ? path.join(here, 'scripts', path.basename(name))
      : path.join(buildWeb, path.normalize(name === '/' ? '/index.html' : name));
    fs.readFile(file, (error, body) => {
      if (error) {
        response.writeHead(404);
        response.end();
        return;
      }
      response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
      response.end(body);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

let passed = 0;
let failed = 0;
function check(ok, what, detail = '') {
  if (ok) {
    passed++;
    console.log(`ok: ${what}`);
  } else {
    failed++;
    console.log(`FAILED: ${what}${detail ? '\n' + detail : ''}`);
  }
}

// A page that records its console and its failed requests.
async function open(context, url) {
  const page = await context.newPage();
  const record = { lines: [], errors: [], failedRequests: [] };
  page.on('console', (message) => {
    if (message.type() === 'error')
      record.errors.push(message.text());
    else if (message.type() === 'log')
      record.lines.push(message.text());
  });
  page.on('pageerror', (error) => record.errors.push('page error: ' + error.message));
  page.on('requestfailed', (request) => record.failedRequests.push(request.url()));
  page.on('response', (response) => {
    if (response.status() >= 400)
      record.failedRequests.push(`${response.status()} ${response.url()}`);
  });
  const started = Date.now();
  await page.goto(url);
  return { page, record, started };
}

// Waits until a console line matches, or the deadline passes.
async function lineMatching(record, pattern, seconds) {
  const deadline = Date.now() + seconds * 1000;
  while (Date.now() < deadline) {
    const line = record.lines.find((text) => pattern.test(text));
    if (line)
      return line;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  return null;
}

const server = await serve();
const base = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox'],
});
try {
  const context = await browser.newContext({ viewport: { width: 800, height: 600 } });

  // The title: the page as a player opens it.
  {
    const { page, record, started } = await open(context, base);
    // The first frame: the loading line is gone once the program runs its loop.
    await page.waitForFunction(() => document.getElementById('status').hidden, null, { timeout: 30000 });
    await page.waitForTimeout(3000);
    await page.screenshot({ path: path.join(outDir, 'web-title.png') });
    console.log(`first frame after ${((Date.now() - started) / 1000).toFixed(2)} s (with the picture's wait)`);
    check(record.errors.length === 0, 'the game page logs no console error', record.errors.join('\n'));
    check(record.failedRequests.length === 0, 'every request of the page succeeds', record.failedRequests.join('\n'));
    await page.close();
  }

  // The castle win, its records kept in the page's storage.
  {
    const { page, record } = await open(context, base + 'index.html?script=scripts/castle-win.kesto&records=1');
    if (await lineMatching(record, /^state /, 60))
      await page.screenshot({ path: path.join(outDir, 'web-play.png') });
    const finished = await lineMatching(record, /^Finished in /, 120);
    check(finished === nativeFinished, 'the castle win finishes as natively',
          `browser: ${finished}\nnative:  ${nativeFinished}`);
    await lineMatching(record, /gameWon=1/, 30);
    await page.waitForTimeout(500);
    await page.screenshot({ path: path.join(outDir, 'web-win.png') });
    await page.evaluate(() => window.kestoSave());
    check(record.errors.length === 0, 'the script page logs no console error', record.errors.join('\n'));
    await page.close();
  }

  // After a reload: the kept best run runs along as the ghost.
  {
    const { page, record } = await open(context, base + 'index.html?script=scripts/ghost.kesto&records=1');
    const state = await lineMatching(record, /^state /, 120);
    const ghost = state ? (state.match(/ghost=(\S+)/) || [])[1] : undefined;
    check(/^-?[0-9.]+,-?[0-9.]+,-?[0-9.]+$/.test(ghost || ''), 'after a reload the kept best run is the ghost',
          `state: ${state}`);
    await page.close();
  }
} finally {
  await browser.close();
  server.close();
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
