// The browser build in a real browser: Debian's Chromium, headless, WebGL 2 through SwiftShader,
// driven by playwright-core. Serves build-web/ (and tests/web/scripts/ as scripts/) on 127.0.0.1.
//
//   node tests/web/browser-test.mjs BUILD_WEB CASTLE_FINISHED WALK_FINISHED WALK_STATE OUT_DIR
//
// Checks: the page loads with no console error and no failed request, and draws (pictures of
// the title, of play and of the win in OUT_DIR); the alley's author run (keys only, served as
// levels/) ends in WALK_FINISHED and WALK_STATE, the lines the native game printed for it; the
// castle-win script ends in CASTLE_FINISHED, with its records kept in the page's storage; after
// a reload a second script sees the kept best run as its ghost; the storage holds the old record
// or the new one whatever instant a save is cut at; a damaged records file and a half-written
// lock are named on the console, set aside, and play goes on. Prints "N passed, N failed".
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { checkPageCases } from './page-cases.mjs';

const [buildWeb, nativeFinished, walkFinished, walkState, outDir] = process.argv.slice(2);
const here = path.dirname(fileURLToPath(import.meta.url));
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.png': 'image/png', '.kesto': 'text/plain' };

function serve() {
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    const name = decodeURIComponent(url.pathname);
    // A page of the origin that runs no game, to read and fill the store from.
    if (name === '/blank') {
      response.writeHead(200, { 'Content-Type': 'text/html' });
      response.end('<!doctype html><title>blank</title>');
      return;
    }
    const file = name.startsWith('/scripts/')
      ? path.join(here, 'scripts', path.basename(name))
      : name.startsWith('/levels/')
        ? path.join(here, '..', '..', 'assets', 'levels', path.basename(name))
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

// Another site that serves a winning script to anyone (CORS open), counting who asked.
function serveOtherSite() {
  const site = { requests: 0 };
  site.server = http.createServer((request, response) => {
    site.requests++;
    response.writeHead(200, { 'Content-Type': 'text/plain', 'Access-Control-Allow-Origin': '*' });
    response.end(fs.readFileSync(path.join(here, 'scripts', 'castle-win.kesto')));
  });
  return new Promise((resolve) => site.server.listen(0, '127.0.0.1', () => resolve(site)));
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
  const record = { lines: [], warnings: [], errors: [], failedRequests: [] };
  page.on('console', (message) => {
    if (message.type() === 'error')
      record.errors.push(message.text());
    else if (message.type() === 'log')
      record.lines.push(message.text());
    else if (message.type() === 'warning')
      record.warnings.push(message.text());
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

// In the page: the game's records folder as the page's storage (IndexedDB) holds it, name by
// name, and a best time replaced as the game replaces it in one frame (the run under its new
// name, the records through their lock, the old run removed).
const storeHelpers = `
  const folder = '/home/web_user/.local/share/kesto';
  window.storedFiles = () => new Promise((resolve, reject) => {
    const open = indexedDB.open('/home/web_user');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const files = {};
      if (!open.result.objectStoreNames.contains('FILE_DATA'))
        return resolve(files);
      const cursor = open.result.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').openCursor();
      cursor.onsuccess = () => {
        const at = cursor.result;
        if (!at) {
          open.result.close();
          return resolve(files);
        }
        if (at.key.startsWith(folder + '/') && at.value.contents)
          files[at.key.slice(folder.length + 1)] = new TextDecoder().decode(at.value.contents);
        at.continue();
      };
    };
  });
  // Every key of the store, and the text of one entry ('' for none, '?' for one not of bytes).
  window.storedKeys = () => new Promise((resolve, reject) => {
    const open = indexedDB.open('/home/web_user');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      if (!open.result.objectStoreNames.contains('FILE_DATA'))
        return resolve([]);
      const keys = open.result.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').getAllKeys();
      keys.onsuccess = () => { open.result.close(); resolve(keys.result.map(String)); };
    };
  });
  // Entries put into the store as another page (or an older one) might have left them.
  window.seedStore = (entries) => new Promise((resolve, reject) => {
    const open = indexedDB.open('/home/web_user', 21);
    open.onupgradeneeded = () => open.result.createObjectStore('FILE_DATA');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const transaction = open.result.transaction(['FILE_DATA'], 'readwrite');
      for (const [key, value] of entries)
        transaction.objectStore('FILE_DATA').put(value, key);
      transaction.oncomplete = () => { open.result.close(); resolve(); };
    };
  });
  // The game's state line, as a script's "state" prints it; '' before the program runs (its
  // functions exist before its code is compiled).
  window.gameState = () => {
    try {
      return Module.UTF8ToString(Module._kestoStateLine());
    } catch {
      return '';
    }
  };
  window.replaceBest = (steps) => {
    const old = FS.readFile(folder + '/records', { encoding: 'utf8' }).match(/^village (\\d+) (\\S+) /m);
    const run = FS.readFile(folder + '/' + old[2]);
    FS.writeFile(folder + '/village-' + steps + '.kesto', run);
    FS.writeFile(folder + '/records.lock', 'kesto records 2\\nvillage ' + steps + ' village-' + steps + '.kesto 0\\nend 1\\n');
    FS.rename(folder + '/records.lock', folder + '/records');
    FS.unlink(folder + '/' + old[2]);
    return Number(old[1]);
  };`;

// The stored best of the village, when the stored files are whole and agree: the records file
// complete, the run it names kept, no other run and no lock beside it. null for a mix.
function storedBest(files) {
  const records = files.records || '';
  // Version 3 as the game writes it (with the medal), or 2 as replaceBest does.
  const line = records.match(/^kesto records [23]\nvillage (\d+) (\S+) 0(?: \S+)?\nend 1\n$/);
  const others = Object.keys(files).filter((name) => name !== 'records' && (!line || name !== line[2]));
  return line && files[line[2]] && others.length === 0 ? Number(line[1]) : null;
}

const server = await serve();
const otherSite = await serveOtherSite();
const base = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox'],
});
try {
  const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
  await context.addInitScript(storeHelpers);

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

  // A walked win made natively, keys only, replays to the same end.
  {
    const { page, record } = await open(context, base + 'index.html?script=levels/alley.author.kesto');
    const finished = await lineMatching(record, /^Finished in /, 240);
    check(finished === walkFinished, 'the alley\'s author run finishes as natively',
          `browser: ${finished}\nnative:  ${walkFinished}`);
    await lineMatching(record, /^state frame=718 /, 30);
    const states = record.lines.filter((line) => line.startsWith('state '));
    check(states[states.length - 1] === walkState, 'the alley\'s author run ends in the native state',
          `browser: ${states[states.length - 1]}\nnative:  ${walkState}`);
    check(record.errors.length === 0, 'the walked win logs no console error', record.errors.join('\n'));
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

    // A save the game's next frame overtakes: IndexedDB answers the sync some event turns after
    // it started, and a frame may replace the best again meanwhile. The save keeps what it set out
    // to keep, whole; the next one the newer best.
    const kept = storedBest(await page.evaluate(() => window.storedFiles()));
    check(kept !== null, 'the castle win is stored whole', JSON.stringify(kept));
    const overtaken = await page.evaluate(async (steps) => {
      // The next frame comes while the save's transaction reads the store.
      const openCursor = IDBObjectStore.prototype.openCursor;
      IDBObjectStore.prototype.openCursor = function (...args) {
        IDBObjectStore.prototype.openCursor = openCursor;
        setTimeout(() => window.replaceBest(steps - 2), 0);
        return openCursor.apply(this, args);
      };
      window.replaceBest(steps - 1);
      await window.kestoSave();
      const during = await window.storedFiles();
      await window.kestoSave();
      return { during, after: await window.storedFiles() };
    }, kept);
    // (The page's own save each second may have stored the newer best in between: whole all the same.)
    const during = storedBest(overtaken.during);
    check((during === kept - 1 || during === kept - 2) && storedBest(overtaken.after) === kept - 2,
          'a save overtaken by a frame stores its own best whole, the next save the newer one',
          JSON.stringify(overtaken));

    // The tab reloaded between the game's write and the page's sync: the store holds the old best
    // or the new one, whole.
    await page.evaluate((steps) => window.replaceBest(steps - 3), kept);
    record.lines.length = 0;
    await page.reload();
    await lineMatching(record, /^state /, 120);
    const afterReload = storedBest(await page.evaluate(() => window.storedFiles()));
    check(afterReload === kept - 2 || afterReload === kept - 3,
          'a tab reloaded between a write and its sync keeps the old best or the new one', String(afterReload));

    // A damaged records file (cut short) and a lock a tab closed in the middle of writing left.
    await page.evaluate(async () => {
      const folder = '/home/web_user/.local/share/kesto';
      FS.writeFile(folder + '/records', 'kesto records 2\nvillage 1');
      FS.writeFile(folder + '/records.lock', 'kesto rec');
      await window.kestoSave();
    });
    check(record.errors.length === 0, 'the ghost page logs no console error', record.errors.join('\n'));
    await page.close();
  }

  // The damaged store is named on the console and set aside; the castle win is played and kept.
  {
    const { page, record } = await open(context, base + 'index.html?script=scripts/castle-win.kesto&records=1');
    const named = await lineMatching(record, /^Records: .*records is damaged/, 60);
    check(/^Records: \/home\/web_user\/\.local\/share\/kesto\/records is damaged or unreadable; moved to .*\/records\.bad, playing without it$/.test(named || ''),
          'a damaged records file is named on the console and set aside', `console: ${named}`);
    const finished = await lineMatching(record, /^Finished in /, 120);
    check(finished === nativeFinished, 'after a damaged store the castle win finishes as natively',
          `browser: ${finished}\nnative:  ${nativeFinished}`);
    await lineMatching(record, /gameWon=1/, 30);
    await page.evaluate(() => window.kestoSave());
    const files = await page.evaluate(() => window.storedFiles());
    const bad = files['records.bad'];
    delete files['records.bad'];
    check(bad === 'kesto records 2\nvillage 1' && storedBest(files) !== null,
          'the damaged file is kept aside, the half-written lock cleared and the new best stored whole',
          JSON.stringify(files));
    check(record.errors.length === 0, 'the damaged store logs no console error', record.errors.join('\n'));
    await page.close();
  }

  await checkPageCases({ browser, base, open, lineMatching, check, storeHelpers, nativeFinished, storedBest, otherSite, outDir });
} finally {
  await browser.close();
  server.close();
  otherSite.server.close();
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
