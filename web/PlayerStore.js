// The player's kept files (records, best runs, settings, the game's cache) in the page's
// IndexedDB: one store for every tab of the page.
//
// The game reads and writes its files in the page's memory file system as natively; this keeps
// them in IndexedDB. Each sync is one read-write transaction: it reads the store, merges it with
// what this tab changed since it last read or wrote it, writes the merge and, once that is
// committed, brings this tab's files up to it. So a tab writes only what it changed (an idle tab
// writes nothing), a file another tab changed comes to this one, and the records file two tabs
// changed at once keeps the better best of every level, with its run. A tab that wrote tells the
// others (a BroadcastChannel), which sync at once; the rest of the time each tab syncs once a
// second when its files have changed.
//
// Whatever IndexedDB does (missing, blocked, never answering, of a newer version, aborting a
// write, closed by the site's data being cleared, holding entries of another kind), the game
// starts and plays: the page says once what is not kept or what was set aside, and saves again
// as soon as the store allows.
'use strict';

const PlayerStore = (() => {
  // The name, version and object store Emscripten's IDBFS used for the same folders, so that a
  // player's store from before is read as it is.
  const kDatabase = '/home/web_user';
  const kVersion = 21;
  const kFiles = 'FILE_DATA';
  // An entry the page cannot read is kept under this prefix, out of the way of the game's files,
  // as natively a damaged records file is kept as records.bad.
  const kSetAsidePrefix = 'set-aside:';
  // How long the game waits for IndexedDB before it starts without the kept files; it takes them
  // in as soon as the store answers after all.
  const kOpenTimeoutMs = 4000;
  const kSyncIntervalMs = 1000;
  const kFileType = 0o170000;
  const kRegularFile = 0o100000;
  const kDirectory = 0o040000;

  let home = '';
  let recordsPath = '';
  let say = () => {};
  let db = null;
  let opening = null;
  // Never retried: a browser without IndexedDB, or a store a newer page made.
  let unusable = false;
  // The store's files as this tab last read or wrote them (path to bytes), for the current
  // connection only: after a reopen every file counts as unknown and is merged.
  let base = new Map();
  let othersWrote = false;
  let syncing = Promise.resolve(true);
  let queued = 0; // syncs asked for and not yet ended
  let channel = null;

  function sameBytes(a, b) {
    if (a === b)
      return true;
    if (!a || !b || a.length !== b.length)
      return false;
    for (let i = 0; i < a.length; i++) {
      if (a[i] !== b[i])
        return false;
    }
    return true;
  }

  // This tab's files under home, path to bytes.
  function readLocal() {
    const files = new Map();
    const walk = (folder) => {
      for (const name of FS.readdir(folder)) {
        if (name === '.' || name === '..')
          continue;
        const path = folder + '/' + name;
        const stat = FS.stat(path);
        if (FS.isDir(stat.mode))
          walk(path);
        else if (FS.isFile(stat.mode))
          files.set(path, FS.readFile(path));
      }
    };
    walk(home);
    return files;
  }

  function writeLocal(path, bytes) {
    if (bytes) {
      FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
      FS.writeFile(path, bytes);
    } else {
      FS.unlink(path);
    }
  }

  // Why a stored entry cannot be taken as one of the player's files, or '' when it can; a
  // folder entry (IDBFS wrote them) is readable and carries nothing.
  function unreadable(key, value) {
    if (typeof key !== 'string' || !key.startsWith(home + '/') ||
        key.slice(home.length + 1).split('/').some((part) => part === '' || part === '.' || part === '..'))
      return 'outside the player\'s folders';
    if (!value || typeof value !== 'object' || typeof value.mode !== 'number')
      return 'not a file entry';
    const type = value.mode & kFileType;
    if (type === kDirectory)
      return '';
    if (type !== kRegularFile)
      return 'of a kind the page does not keep';
    if (!(value.contents instanceof Uint8Array))
      return 'its contents are not bytes';
    return '';
  }

  // The medals a records line may name, worst first: a better one is later.
  const kMedals = ['-', 'bronze', 'silver', 'gold', 'author'];

  // The records file's lines by level, or null when it is not a whole records file (as the
  // game reads it: version 1 without the count, version 2 with it, version 3 with the medal too).
  function parseRecords(bytes) {
    const lines = new TextDecoder().decode(bytes).split('\n');
    const header = lines[0].match(/^kesto records ([123])$/);
    const version = header ? Number(header[1]) : 0;
    if (!version || lines[lines.length - 1] !== '')
      return null;
    const body = lines.slice(1, -1);
    if (version >= 2) {
      const end = (body.pop() || '').match(/^end (\d+)$/);
      if (!end || Number(end[1]) !== body.length)
        return null;
    }
    const records = new Map();
    for (const line of body) {
      const fields = line.split(' ');
      if (fields.length !== version + 2 || !/^\d+$/.test(fields[1]))
        return null;
      const medal = version >= 3 ? kMedals.indexOf(fields[4]) : 0;
      if (medal < 0)
        return null;
      records.set(fields[0], { steps: Number(fields[1]), run: fields[2], carrots: Number(fields[3] || 0), medal });
    }
    return records;
  }

  function formatRecords(records) {
    const names = [...records.keys()].sort();
    const lines = names.map((name) => {
      const r = records.get(name);
      return `${name} ${r.steps} ${r.run} ${r.carrots} ${kMedals[r.medal]}`;
    });
    return new TextEncoder().encode(['kesto records 3', ...lines, `end ${names.length}`, ''].join('\n'));
  }

  // Two tabs' records files: every level's better time with its run, the most carrots and the
  // best medal of both.
  // A side that is not a whole records file gives way to the other.
  function mergeRecords(mine, theirs) {
    const a = parseRecords(mine);
    const b = parseRecords(theirs);
    if (!a || !b)
      return a || !b ? mine : theirs;
    const merged = new Map(b);
    for (const [name, r] of a) {
      const other = merged.get(name);
      if (!other || r.steps < other.steps) {
        merged.set(name, { ...r, carrots: Math.max(r.carrots, other ? other.carrots : 0),
                           medal: Math.max(r.medal, other ? other.medal : 0) });
      } else {
        other.carrots = Math.max(other.carrots, r.carrots);
        other.medal = Math.max(other.medal, r.medal);
      }
    }
    return formatRecords(merged);
  }

  function runsNamed(bytes) {
    const records = bytes && parseRecords(bytes);
    const folder = recordsPath.slice(0, recordsPath.lastIndexOf('/') + 1);
    return new Set(records ? [...records.values()].filter((r) => r.run !== '-').map((r) => folder + r.run) : []);
  }

  // What the store holds after this tab's sync: the stored files, with what this tab changed
  // since base written over them, the records merged when both sides changed them, and a run
  // no kept best names any more left out.
  function merged(local, stored) {
    const result = new Map(stored);
    const paths = new Set([...local.keys(), ...stored.keys(), ...base.keys()]);
    for (const path of paths) {
      const mine = local.get(path);
      const theirs = stored.get(path);
      if (sameBytes(mine, base.get(path)) || sameBytes(mine, theirs))
        continue;
      if (path === recordsPath && mine && theirs && !sameBytes(theirs, base.get(path)))
        result.set(path, mergeRecords(mine, theirs));
      else if (mine)
        result.set(path, mine);
      else
        result.delete(path);
    }
    const kept = runsNamed(result.get(recordsPath));
    for (const run of kept) {
      if (!result.has(run) && local.has(run))
        result.set(run, local.get(run));
    }
    for (const run of [...runsNamed(local.get(recordsPath)), ...runsNamed(stored.get(recordsPath))]) {
      if (!kept.has(run))
        result.delete(run);
    }
    return result;
  }

  function lose(connection) {
    if (db !== connection)
      return;
    db = null;
    base = new Map();
    say('closed', 'the page storage was closed (the site\'s data cleared?); saving again once it opens');
  }

  function describe(error) {
    return error ? (error.name || String(error)) + (error.message ? ': ' + error.message : '') : 'no reason given';
  }

  // Opens the store; resolves to the connection, or null.
  function open() {
    if (opening)
      return opening;
    opening = new Promise((resolve) => {
      let request;
      try {
        if (typeof indexedDB === 'undefined' || !indexedDB)
          throw new Error('this browser has no IndexedDB');
        request = indexedDB.open(kDatabase, kVersion);
      } catch (error) {
        unusable = true;
        say('missing', `the page storage cannot be used (${describe(error)}): records and settings are not kept`);
        resolve(null);
        return;
      }
      request.onupgradeneeded = () => {
        const connection = request.result;
        if (!connection.objectStoreNames.contains(kFiles))
          connection.createObjectStore(kFiles);
      };
      request.onblocked = () =>
        say('blocked', 'the page storage is held by another tab of an older page; records are kept once it closes');
      request.onerror = (event) => {
        event.preventDefault();
        if (request.error && request.error.name === 'VersionError') {
          unusable = true;
          say('newer', 'the page storage was made by a newer version of the game: records and settings are not kept');
        } else {
          say('open', `the page storage cannot be opened (${describe(request.error)}); trying again`);
        }
        resolve(null);
      };
      request.onsuccess = () => {
        const connection = request.result;
        connection.onversionchange = () => {
          connection.close();
          lose(connection);
        };
        connection.onclose = () => lose(connection);
        resolve(connection);
      };
    }).then((connection) => {
      opening = null;
      if (connection) {
        db = connection;
        base = new Map();
      }
      return connection;
    });
    return opening;
  }

  // One transaction: read, merge, write; then this tab's files brought up to the store.
  function syncOnce() {
    if (!db)
      return Promise.resolve(false);
    const connection = db;
    const local = readLocal();
    return new Promise((resolve) => {
      let transaction;
      try {
        transaction = connection.transaction([kFiles], 'readwrite');
      } catch (error) {
        lose(connection);
        resolve(false);
        return;
      }
      const files = transaction.objectStore(kFiles);
      const stored = new Map();
      const setAside = [];
      let result = null;
      let wrote = false;
      // What the store holds, then the merge written; anything thrown in between aborts the
      // transaction, which leaves the store as it was.
      const merge = () => {
        for (const { key, value } of setAside) {
          files.put(value, kSetAsidePrefix + String(key));
          files.delete(key);
        }
        result = merged(local, stored);
        for (const [path, bytes] of result) {
          if (!sameBytes(bytes, stored.get(path))) {
            files.put({ timestamp: new Date(), mode: kRegularFile | 0o644, contents: bytes }, path);
            wrote = true;
          }
        }
        for (const path of stored.keys()) {
          if (!result.has(path)) {
            files.delete(path);
            wrote = true;
          }
        }
      };
      const take = (key, value) => {
        if (typeof key === 'string' && key.startsWith(kSetAsidePrefix))
          return;
        const why = unreadable(key, value);
        if (why)
          setAside.push({ key, value, why });
        else if ((value.mode & kFileType) === kRegularFile)
          stored.set(key, value.contents);
      };
      files.openCursor().onsuccess = (event) => {
        try {
          const cursor = event.target.result;
          if (cursor) {
            take(cursor.key, cursor.value);
            cursor.continue();
          } else {
            merge();
          }
        } catch (error) {
          transaction.abort();
        }
      };
      transaction.oncomplete = () => {
        if (setAside.length)
          say('aside', 'the page storage held entries it cannot read, set aside: ' +
                       setAside.map(({ key, why }) => `${String(key)} (${why})`).join(', '));
        if (db === connection)
          base = result;
        bringUp(local, result);
        if (wrote && channel)
          channel.postMessage('wrote');
        resolve(true);
      };
      transaction.onabort = () => {
        if (db === connection)
          say('write', `the page storage could not be written (${describe(transaction.error)}); trying again`);
        resolve(false);
      };
    });
  }

  // This tab's files as the store now holds them, except those the game changed while the
  // transaction ran: the next sync merges those.
  function bringUp(local, result) {
    const now = readLocal();
    for (const path of new Set([...local.keys(), ...result.keys()])) {
      const target = result.get(path);
      if (sameBytes(now.get(path), local.get(path)) && !sameBytes(now.get(path), target)) {
        try {
          writeLocal(path, target);
        } catch (error) {
          say('local', `${path} could not be brought up to the page storage (${describe(error)})`);
        }
      }
    }
  }

  function changedHere() {
    const local = readLocal();
    if (local.size !== base.size)
      return true;
    for (const [path, bytes] of local) {
      if (!sameBytes(bytes, base.get(path)))
        return true;
    }
    return false;
  }

  // Syncs once the one before has ended; resolves to whether the store took this tab's files.
  function save() {
    queued++;
    syncing = syncing.then(async () => {
      if (!db && !unusable)
        await open();
      othersWrote = false;
      return syncOnce();
    }).catch((error) => {
      say('sync', `the player's files could not be read for the page storage (${describe(error)}); trying again`);
      return false;
    }).finally(() => queued--);
    return syncing;
  }

  // A sync still under way (IndexedDB can be slow to answer) is not asked for again.
  function tick() {
    if (unusable || opening || queued > 0)
      return;
    if (!db || othersWrote || changedHere())
      save();
  }

  // Makes home and fills it from the store; ready() runs once the game may start: when the
  // store has been read, or it cannot be, or it has not answered in time.
  function start(folder, records, tell, ready) {
    home = folder;
    recordsPath = records;
    say = tell;
    FS.mkdirTree(home);
    let started = false;
    const go = () => {
      if (!started) {
        started = true;
        ready();
      }
    };
    const late = setTimeout(() => {
      say('late', 'the page storage does not answer: playing without the kept records until it does');
      go();
    }, kOpenTimeoutMs);
    save().then(() => {
      clearTimeout(late);
      go();
      setInterval(tick, kSyncIntervalMs);
    });
    if (typeof BroadcastChannel !== 'undefined') {
      channel = new BroadcastChannel('kesto-player-store');
      channel.onmessage = () => {
        othersWrote = true;
        tick();
      };
    }
    window.addEventListener('pagehide', () => save());
  }

  return { start, save, mergeRecords };
})();
