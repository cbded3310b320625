// The page as a player and as a hostile page would try it: two tabs, IndexedDB failing in every
// way an init script can make it fail, entries the page never wrote, full screen, Escape and
// Quit, focus and a frozen tab, taps, a letterboxed page, scripts of other sites, levels that
// cannot be read and a script that waits. Each case ends by looking at what the store holds.
import path from 'node:path';

const home = '/home/web_user';
const recordsFolder = home + '/.local/share/kesto';
const settingsPath = home + '/.config/kesto/settings.ini';

async function until(what, seconds) {
  const deadline = Date.now() + seconds * 1000;
  while (Date.now() < deadline) {
    const value = await what();
    if (value)
      return value;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  return null;
}

function field(line, name) {
  const match = (line || '').match(new RegExp(`(?:^| )${name}=(\\S+)`));
  return match ? match[1] : undefined;
}

// An init script that holds the page's store unopened until window.releaseStore().
const holdStore = `{
        const real = IDBFactory.prototype.open;
        const held = [];
        let holding = true;
        IDBFactory.prototype.open = function (...args) {
          if (!holding || typeof args[1] !== 'number')
            return real.apply(this, args);
          const fake = {};
          held.push(() => {
            const request = real.apply(indexedDB, args);
            for (const kind of ['upgradeneeded', 'success', 'error', 'blocked'])
              request.addEventListener(kind, (event) => {
                fake.result = request.result;
                fake.error = request.error;
                if (fake['on' + kind]) fake['on' + kind](event);
              });
          });
          return fake;
        };
        window.releaseStore = () => { holding = false; held.forEach((go) => go()); };
      }`;

export async function checkPageCases(t) {
  const { browser, base, open, lineMatching, check, storeHelpers, nativeFinished, storedBest, otherSite, outDir } = t;
  const noErrors = (record, what) =>
    check(record.errors.length === 0, `${what}: no console error`, record.errors.join('\n'));
  const freshContext = async (init = '', viewport = { width: 800, height: 600 }, locale = 'en-US') => {
    const context = await browser.newContext({ viewport, locale });
    await context.addInitScript(storeHelpers);
    if (init)
      await context.addInitScript(init);
    return context;
  };
  const storeOf = async (context) => {
    const page = await context.newPage();
    await page.goto(base + 'blank');
    const files = await page.evaluate(() => window.storedFiles());
    const keys = await page.evaluate(() => window.storedKeys());
    await page.close();
    return { files, keys };
  };
  // The game page up to its first frame (the loading line gone).
  const openGame = async (context, url = base) => {
    const opened = await open(context, url);
    opened.page.on('dialog', (dialog) => {
      opened.record.errors.push('dialog: ' + dialog.message());
      dialog.dismiss();
    });
    await opened.page.waitForFunction(() => document.getElementById('status').hidden, null, { timeout: 60000 });
    return opened;
  };
  const state = (page) => page.evaluate(() => window.gameState());
  const castleWin = base + 'index.html?script=scripts/castle-win.kesto&records=1';

  // Two tabs finishing at once, neither having seen the other's run (their store answers only
  // once both have finished): the store keeps the faster run, its file beside it, and both tabs
  // come to hold it.
  {
    const context = await freshContext(holdStore);
    const fast = await open(context, base + 'index.html?script=scripts/win-fast.kesto&records=1');
    const slow = await open(context, base + 'index.html?script=scripts/win-slow.kesto&records=1');
    const fastLine = await lineMatching(fast.record, /^Finished in /, 120);
    const slowLine = await lineMatching(slow.record, /^Finished in /, 120);
    await Promise.all([fast.page.evaluate(() => window.releaseStore()), slow.page.evaluate(() => window.releaseStore())]);
    await until(async () => storedBest(await fast.page.evaluate(() => window.storedFiles())) !== null, 10);
    await Promise.all([fast.page.evaluate(() => window.kestoSave()), slow.page.evaluate(() => window.kestoSave())]);
    const heldBySlow = await until(() => slow.page.evaluate((file) => {
      try { return FS.readFile(file, { encoding: 'utf8' }); } catch { return ''; }
    }, recordsFolder + '/records'), 5);
    await fast.page.close();
    await slow.page.close();
    const { files } = await storeOf(context);
    const best = storedBest(files);
    // "Finished in M:SS.CC": the run's fixed steps of 1/60 s.
    const steps = (line) => {
      const time = (line || '').match(/^Finished in (\d+):(\d+\.\d+)/);
      return time ? Math.round((Number(time[1]) * 60 + Number(time[2])) * 60) : NaN;
    };
    console.log(`two tabs: ${steps(fastLine)} and ${steps(slowLine)} steps at once; stored best ${best}`);
    check(best !== null && best === steps(fastLine) && best < steps(slowLine),
          'two tabs finishing at once keep the faster run, its file present', JSON.stringify(Object.keys(files)) + ' ' + files.records);
    check(heldBySlow === files.records, 'the slower tab comes to hold the faster tab\'s best', heldBySlow);
    noErrors(fast.record, 'the faster tab');
    noErrors(slow.record, 'the slower tab');
    await context.close();
  }

  // An idle tab on the title beside a tab that wins: nothing of the win is lost.
  {
    const context = await freshContext();
    const idle = await openGame(context);
    const win = await open(context, castleWin);
    await lineMatching(win.record, /^Finished in /, 120);
    await win.page.evaluate(() => window.kestoSave());
    await idle.page.waitForTimeout(2500);
    const during = storedBest((await storeOf(context)).files);
    await win.page.close();
    await idle.page.close();
    const after = storedBest((await storeOf(context)).files);
    check(during !== null && after === during, 'an idle tab beside a winning one never empties the store',
          `during ${during}, after ${after}`);
    noErrors(idle.record, 'the idle tab');
    await context.close();
  }

  // IndexedDB failing: each time the game starts and plays, the page says so once, and the store
  // takes the win once it can.
  const faults = [
    { name: 'IndexedDB missing', init: 'Object.defineProperty(window, "indexedDB", { value: undefined });',
      says: /page storage cannot be used/, kept: false },
    { name: 'IndexedDB never answering, then answering', says: /does not answer/, kept: true,
      init: holdStore,
      after: (page) => page.evaluate(() => window.releaseStore()) },
    { name: 'IndexedDB blocked by a tab of an older page', says: /held by another tab/, kept: true,
      init: `{
        const request = indexedDB.open('/home/web_user', 20);
        request.onupgradeneeded = () => request.result.createObjectStore('FILE_DATA');
        request.onsuccess = () => { window.olderTab = request.result; };
        request.onerror = (event) => event.preventDefault();
      }`,
      after: (page) => page.evaluate(() => window.olderTab && window.olderTab.close()) },
    { name: 'a store of a newer version', says: /newer version/, kept: false,
      init: `{
        const request = indexedDB.open('/home/web_user', 99);
        request.onupgradeneeded = () => request.result.createObjectStore('FILE_DATA');
        request.onsuccess = () => request.result.close();
      }` },
    { name: 'writes aborted (as a quota failure at commit is)', says: /could not be written/, kept: true,
      init: `{
        const put = IDBObjectStore.prototype.put;
        let aborts = 3;
        IDBObjectStore.prototype.put = function (value, key) {
          const request = put.call(this, value, key);
          if (typeof key === 'string' && key.endsWith('/records') && aborts > 0) {
            aborts--;
            this.transaction.abort();
          }
          return request;
        };
      }` },
    { name: 'the site\'s data cleared while idle', says: /was closed/, kept: true,
      after: (page) => page.evaluate(() => new Promise((resolve) => {
        const request = indexedDB.deleteDatabase('/home/web_user');
        request.onsuccess = request.onerror = () => resolve();
      })) },
    { name: 'the site\'s data cleared while a save is in flight', says: /was closed/, kept: true,
      after: (page) => page.evaluate(() => new Promise((resolve) => {
        window.kestoSave();
        const request = indexedDB.deleteDatabase('/home/web_user');
        request.onsuccess = request.onerror = () => resolve();
      })) },
  ];
  for (const fault of faults) {
    const context = await freshContext(fault.init);
    const { page, record } = await open(context, castleWin);
    page.on('dialog', (dialog) => { record.errors.push('dialog: ' + dialog.message()); dialog.dismiss(); });
    const finished = await lineMatching(record, /^Finished in /, 120);
    if (fault.after)
      await fault.after(page);
    if (fault.kept) {
      const best = await until(async () => storedBest(await page.evaluate(() => window.storedFiles())), 10);
      check(best !== null, `${fault.name}: the win is stored as soon as the store allows`, String(best));
    } else {
      const files = fault.init.includes('indexedDB", { value') ? {} : await page.evaluate(() => window.storedFiles());
      check(Object.keys(files).length === 0, `${fault.name}: nothing is stored`, JSON.stringify(Object.keys(files)));
    }
    await page.waitForTimeout(1500);
    const said = record.warnings.filter((line) => fault.says.test(line));
    check(finished === nativeFinished && said.length === 1, `${fault.name}: the game plays and the page says so once`,
          `finished: ${finished}\nsaid: ${JSON.stringify(record.warnings.filter((line) => line.startsWith('kesto')))}`);
    noErrors(record, fault.name);
    await context.close();
  }

  // Entries the page did not write: what cannot be read is set aside, the rest read, and the
  // shipped level is never replaced from the store.
  {
    const context = await freshContext();
    const page = await context.newPage();
    await page.goto(base + 'blank');
    const bytes = (text) => `new TextEncoder().encode(${JSON.stringify(text)})`;
    await page.evaluate(`window.seedStore([
      ['${recordsFolder}/socket', { timestamp: new Date(), mode: 0o140644, contents: ${bytes('x')} }],
      ['${recordsFolder}/words', { timestamp: new Date(), mode: 0o100644, contents: 'not bytes' }],
      ['/assets/levels/village.txt', { timestamp: new Date(), mode: 0o100644, contents: ${bytes('garbage')} }],
      ['${home}/.config/kesto/deep/notes.txt', { timestamp: 5, mode: 0o100644, contents: ${bytes('kept')} }],
      ['${home}/.config/kesto/dated.txt', { timestamp: 'yesterday', mode: 0o100644, contents: ${bytes('kept too')} }],
    ])`);
    await page.close();
    const { page: game, record } = await open(context, castleWin);
    const finished = await lineMatching(record, /^Finished in /, 120);
    const aside = record.warnings.find((line) => /set aside/.test(line)) || '';
    check(finished === nativeFinished && ['socket', 'words', '/assets/levels/village.txt'].every((name) => aside.includes(name)),
          'entries the page cannot read are named and set aside, the shipped level untouched', `${finished}\n${aside}`);
    const readable = await game.evaluate((folder) => [FS.readFile(folder + '/deep/notes.txt', { encoding: 'utf8' }),
                                                      FS.readFile(folder + '/dated.txt', { encoding: 'utf8' })],
                                         home + '/.config/kesto');
    check(readable.join() === 'kept,kept too', 'a file without its folder entries and odd timestamps are read', readable.join());
    await game.evaluate(() => window.kestoSave());
    await game.close();
    const { files, keys } = await storeOf(context);
    check(storedBest(files) !== null && ['socket', 'words'].every((name) => keys.includes(`set-aside:${recordsFolder}/${name}`) &&
                                                              !keys.includes(`${recordsFolder}/${name}`)) &&
          keys.includes('set-aside:/assets/levels/village.txt') && !keys.includes('/assets/levels/village.txt'),
          'the set-aside entries are kept apart, and the win is stored', JSON.stringify(keys));
    noErrors(record, 'entries the page did not write');
    await context.close();
  }

  // A level that cannot be read: the native one line, no dialog; the settings' level ends the
  // start as natively, and the page says so (in the browser's language, here German) and offers
  // to play again.
  {
    const context = await freshContext('', { width: 500, height: 800 }, 'de-DE');
    const seed = await context.newPage();
    await seed.goto(base + 'blank');
    await seed.evaluate(`window.seedStore([['${settingsPath}', { timestamp: new Date(), mode: 0o100644,
      contents: new TextEncoder().encode('[game]\\nlevel = nosuch\\n') }]])`);
    await seed.close();
    const { page, record } = await open(context, base);
    page.on('dialog', (dialog) => { record.errors.push('dialog: ' + dialog.message()); dialog.dismiss(); });
    const ended = await until(() => page.evaluate(() => !document.getElementById('ended').hidden), 60);
    const said = record.warnings.concat(record.lines).filter((line) => /nosuch/.test(line));
    check(ended && said.length >= 1 && !record.errors.some((line) => line.startsWith('dialog')),
          'a stored level that cannot be read: one line, no dialog, the page offers to play again', said.join('\n'));
    const { files } = await storeOf(context);
    await page.close();
    const settings = await (async () => {
      const p = await context.newPage();
      await p.goto(base + 'blank');
      const keys = await p.evaluate(() => window.storedKeys());
      await p.close();
      return keys;
    })();
    check(settings.includes(settingsPath) && Object.keys(files).length === 0, 'the settings stay stored as they were',
          JSON.stringify(settings));
    // The way out the page offers: the settings set aside, the game started without them.
    const again = await openGame(context, base).catch(() => null);
    let started = '';
    let keys = [];
    if (again) {
      const shown = await until(() => again.page.evaluate(() => !document.getElementById('play-defaults').hidden), 30);
      await again.page.screenshot({ path: path.join(outDir, 'web-start-failed.png') });
      const said = await again.page.evaluate(() => [document.getElementById('ended-line').textContent,
                                                    document.getElementById('play-defaults').textContent]);
      check(said[0].startsWith('Das Spiel konnte nicht starten: ') && said[0].includes('nosuch') &&
            said[1] === 'Mit den Standardeinstellungen spielen', 'the page says why in the browser\'s language', said.join('\n'));
      if (shown)
        await again.page.click('#play-defaults');
      started = await until(async () => (await state(again.page)).startsWith('state') && await state(again.page), 60);
      keys = await again.page.evaluate(() => window.storedKeys());
    }
    check(started && keys.includes(settingsPath + '.bad') && !keys.includes(settingsPath),
          'a start that fails for a stored setting offers to play with the settings set aside', `${started}\n${keys}`);
    await context.close();
  }
  {
    const context = await freshContext();
    const { page, record } = await open(context, base + 'index.html?script=scripts/bad-level.kesto');
    page.on('dialog', (dialog) => { record.errors.push('dialog: ' + dialog.message()); dialog.dismiss(); });
    const last = await lineMatching(record, /^state /, 90);
    const said = record.warnings.concat(record.lines).filter((line) => /\/etc\/passwd|nosuch/.test(line));
    check(last && field(last, 'level') === 'village' && said.length >= 2 && !record.errors.some((line) => line.startsWith('dialog')),
          'a script\'s levels that cannot be read: a line each, no dialog, play goes on in the running level',
          `${last}\n${said.join('\n')}`);
    await context.close();
  }

  // A script's long sleep and a frame of a day: the page answers all along.
  {
    const context = await freshContext();
    const { page, record } = await open(context, base + 'index.html?script=scripts/sleep.kesto');
    await lineMatching(record, /^kesto-script: |^state |^Finished/, 1); // nothing expected yet
    const asleep = await until(async () => {
      const started = Date.now();
      await page.evaluate(() => 1);
      return Date.now() - started;
    }, 1);
    const started = Date.now();
    const last = await lineMatching(record, /^state /, 60);
    const seconds = (Date.now() - started) / 1000;
    check(last && asleep < 1000 && seconds < 30, 'a script\'s sleep and a frame of a day never stop the page',
          `answered in ${asleep} ms; ${seconds.toFixed(1)} s to the end; ${last}`);
    await context.close();
  }

  // Another site's script, however named, is refused with one line; nothing is fetched from it,
  // nothing played, nothing stored.
  {
    const other = `http://127.0.0.1:${otherSite.server.address().port}/win.kesto`;
    const names = [other, other.replace('http:', ''), 'data:text/plain,quit', 'scripts/../scripts/castle-win.kesto',
                   '/scripts/castle-win.kesto', 'scripts//castle-win.kesto', 'javascript:alert(1)'];
    const context = await freshContext();
    for (const name of names) {
      const asked = otherSite.requests;
      const { page, record } = await open(context, base + 'index.html?script=' + encodeURIComponent(name) + '&records=1');
      const refused = await lineMatching({ lines: record.warnings }, /refused the script/, 30);
      await page.waitForFunction(() => document.getElementById('status').hidden, null, { timeout: 60000 });
      await page.waitForTimeout(1500);
      const played = record.lines.some((line) => /^Finished in |^state /.test(line));
      const files = await page.evaluate(() => window.storedFiles());
      check(refused && !played && otherSite.requests === asked && Object.keys(files).length === 0,
            `?script=${name} is refused with one line, nothing fetched, played or stored`,
            `${refused}\nplayed: ${played}, requests: ${otherSite.requests - asked}, stored: ${JSON.stringify(Object.keys(files))}`);
      await page.close();
    }
    await context.close();
  }

  // The game page's own life: full screen, Escape, Quit, focus, a frozen tab, taps, letterbox.
  {
    const context = await freshContext('', { width: 400, height: 700 });
    let { page, record } = await openGame(context);
    // The letterbox: the canvas is the drawn picture, so the pointer maps onto what is drawn.
    const box = await page.evaluate(() => {
      const rect = canvas.getBoundingClientRect();
      return { left: rect.left, top: rect.top, width: rect.width, height: rect.height, aspect: canvas.width / canvas.height };
    });
    check(Math.abs(box.width / box.height - box.aspect) < 0.01 && box.height < 700 && Math.abs(box.top - (700 - box.height) / 2) < 1,
          'on a letterboxed page the canvas is the drawn picture', JSON.stringify(box));
    const items = [];
    for (let i = 0; i <= 60; i++) {
      const y = box.top + box.height * (i / 60);
      await page.mouse.move(box.left + box.width / 2, y);
      await page.waitForTimeout(60);
      const item = field(await state(page), 'item');
      if (item && items[items.length - 1]?.item !== item)
        items.push({ item, y });
    }
    const order = items.map((at) => at.item).filter((item) => ['play', 'levels', 'options', 'quit'].includes(item));
    check(order.join() === 'play,levels,options,quit', 'the pointer over each drawn title item focuses that item',
          JSON.stringify(items));
    await page.screenshot({ path: path.join(outDir, 'web-letterbox.png') });
    // A tap: press and release in one event turn, as touch taps arrive, chooses the item.
    const options = items.find((at) => at.item === 'options');
    if (options) {
      await page.evaluate(({ x, y }) => {
        for (const type of ['mousedown', 'mouseup'])
          canvas.dispatchEvent(new MouseEvent(type, { clientX: x, clientY: y, button: 0, bubbles: true }));
      }, { x: box.left + box.width / 2, y: options.y });
    }
    const onOptions = await until(async () => field(await state(page), 'screen') === 'options', 5);
    check(onOptions, 'a press and release within one frame still click', await state(page));

    // Full screen from the option: the browser's, never stored as a start-up setting.
    for (let i = 0; i < 20 && field(await state(page), 'item') !== 'fullscreen'; i++) {
      await page.keyboard.press('ArrowDown');
      await page.waitForTimeout(80);
    }
    await page.keyboard.press('Enter');
    await page.waitForTimeout(800);
    await page.keyboard.press('F11');
    await page.waitForTimeout(1500);
    const stored = await page.evaluate(() => window.storedKeys().then(async (keys) => keys));
    const settings = await page.evaluate((p) => { try { return FS.readFile(p, { encoding: 'utf8' }); } catch { return ''; } }, settingsPath);
    check(!/fullscreen\s*=\s*true/.test(settings) && record.errors.length === 0,
          'full screen from the option and F11: no error, never written as a setting', `${settings}\n${record.errors.join('\n')}\n${stored}`);
    await page.evaluate(() => document.fullscreenElement && document.exitFullscreen());
    await page.reload();
    await page.waitForFunction(() => document.getElementById('status').hidden, null, { timeout: 60000 });
    await page.waitForTimeout(500);
    const size = await page.evaluate(() => [canvas.width, canvas.height, canvas.getBoundingClientRect().width]);
    check(size.every((n) => n > 0), 'after full screen the next visit draws', JSON.stringify(size));

    // Focus lost pauses; a frozen tab resumes paused with its clock where it was.
    await page.keyboard.press('Enter'); // Play
    await page.waitForTimeout(500);
    await page.keyboard.down('w');
    await page.waitForTimeout(1200);
    await page.evaluate(() => window.dispatchEvent(new Event('blur')));
    await page.waitForTimeout(300);
    await page.keyboard.up('w');
    const paused = await state(page);
    await page.evaluate(() => { const until = Date.now() + 3000; while (Date.now() < until); });
    await page.waitForTimeout(500);
    const thawed = await state(page);
    check(field(paused, 'paused') === '1' && field(thawed, 'paused') === '1' && field(paused, 'time') === field(thawed, 'time') &&
          Number(field(paused, 'time')) > 0,
          'focus lost pauses the game, and a frozen tab comes back paused, its clock where it was', `${paused}\n${thawed}`);

    // Escape while playing: the pause, or (where Escape ends the game) the page says so.
    await page.keyboard.press('Escape');
    await page.waitForTimeout(300);
    await page.keyboard.press('Escape');
    await page.waitForTimeout(800);
    const escaped = await state(page);
    const endedAfterEscape = await page.evaluate(() => !document.getElementById('ended').hidden);
    check(field(escaped, 'paused') === '1' || endedAfterEscape, 'Escape while playing pauses, or the page says the game ended',
          escaped);
    // Quit on the title: the page says the game has ended, and Play again starts it anew.
    if (!endedAfterEscape) {
      await page.reload();
      await page.waitForFunction(() => document.getElementById('status').hidden, null, { timeout: 60000 });
      for (let i = 0; i < 8 && field(await state(page), 'item') !== 'quit'; i++) {
        await page.keyboard.press('ArrowDown');
        await page.waitForTimeout(80);
      }
      await page.keyboard.press('Enter');
    }
    const ended = await until(() => page.evaluate(() => !document.getElementById('ended').hidden), 10);
    await page.screenshot({ path: path.join(outDir, 'web-ended.png') });
    record.lines.length = 0;
    if (ended)
      await page.click('#play-again');
    const again = await until(async () => (await state(page)).startsWith('state'), 60);
    check(ended && again, 'when the game ends the page says so, and Play again starts it anew', String(ended));
    noErrors(record, 'the game page\'s own life');
    await context.close();
  }

  // The page hidden pauses as the focus lost does.
  {
    const context = await freshContext();
    const { page, record } = await openGame(context);
    await page.keyboard.press('Enter');
    await page.waitForTimeout(800);
    await page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    const hidden = await until(async () => field(await state(page), 'paused') === '1', 5);
    check(hidden, 'a hidden page pauses the game', await state(page));
    noErrors(record, 'the hidden page');
    await context.close();
  }
}
