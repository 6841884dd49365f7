// The page around the program: its screen on the canvas, the keyboard, the speaker,
// and the file panel. The program (veldan.js) calls the methods of `veldanPage`; it
// is suspended whenever it waits, and the page runs in between. The key bar and help
// (veldan-touch.js) and the uploads (veldan-uploads.js) use it too.
'use strict';

const veldanPage = (() => {
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const box = document.getElementById('screen-box');
  const status = document.getElementById('status');
  const fileList = document.getElementById('file-list');
  const ended = document.getElementById('ended');

  let folder = null;          // the program's folder in the file system
  let filesKept = false;      // true when the folder lives in the browser's storage
  const keys = [];            // key events the program has not taken yet
  const typed = [];           // keys of text typed at once, given a few at each wait
  let keyWaiter = null;       // resolves the program's wait for a key
  let saving = Promise.resolve();
  let screenText = '';        // what the text screen shows; null in graphics
  const screenWatchers = [];

  const state = {
    phase: 'loading',         // loading, running, waiting (for a key), ended
    waits: 0,                 // key waits so far (tests wait for the next one)
    busySpans: [],            // ms the program worked between key waits, pauses left out
    keysSeenAtCheck: [],      // for keys pressed while it drew: the check that saw each
    yields: 0,                // times a drawing gave the tab back
    onYield: null,            // called at each, with the program's checks for a key so far
    exitCode: null,
    saves: 0,
    saveFailures: 0,          // saves the browser's storage refused
    screen: null,             // the screen the key help tells of (veldan-screens.js)
  };

  // ---- the screen

  // The canvas keeps the PC's pixels; its shown size fills the box, keeping the
  // aspect (on a narrow screen the box's width only: the page scrolls below it).
  const narrow = window.matchMedia('(max-width: 760px)');
  function fit() {
    const across = box.clientWidth / canvas.width;
    const scale = narrow.matches ? across : Math.min(across, box.clientHeight / canvas.height);
    // Where twice the size fits, a whole number of screen pixels for each of the
    // PC's keeps them all the same size; below that the screen fills the box.
    const ratio = window.devicePixelRatio || 1;
    const pixels = scale * ratio;
    const shown = (pixels >= 2 ? Math.floor(pixels) : pixels) / ratio;
    canvas.style.width = `${Math.max(1, Math.floor(canvas.width * shown))}px`;
    canvas.style.height = `${Math.max(1, Math.floor(canvas.height * shown))}px`;
  }
  new ResizeObserver(fit).observe(box);
  narrow.addEventListener('change', fit);

  // Only rows firstRow.. firstRow + rows - 1 have changed, unless the size has.
  function show(bytes, width, height, firstRow, rows) {
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      fit();
      firstRow = 0;
      rows = height;
    }
    const pixels = new Uint8ClampedArray(bytes.buffer, bytes.byteOffset, width * height * 4);
    context.putImageData(new ImageData(pixels, width, height), 0, 0, 0, firstRow, width, rows);
  }

  // The text screen, as the program shows it, for the key help and the taps.
  function showScreenText(text) {
    screenText = text;
    for (const watcher of screenWatchers) watcher(text);
  }
  function watchScreen(watcher) {
    screenWatchers.push(watcher);
    watcher(screenText);
  }

  document.getElementById('fullscreen').addEventListener('click', () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else box.requestFullscreen().catch(() => {});
  });

  // ---- keys

  const passToBrowser = new Set(['F5', 'F11', 'F12']);
  const modifierKeys = new Set(['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'CapsLock',
                                'NumLock', 'ScrollLock', 'OS']);

  // The program waits with no key of its own left: typed text goes on, a part at a
  // time, so that the program's small key buffer takes all of it.
  const kTypedAtOnce = 16;
  function keyArrived() {
    state.phase = 'waiting';
    state.waits += 1;
    refreshFileList();
    if (keys.length === 0) keys.push(...typed.splice(0, kTypedAtOnce));
    if (keys.length > 0) return Promise.resolve();
    return new Promise(resolve => { keyWaiter = resolve; });
  }

  function keyGiven(event) {
    keys.push(event);
    if (keyWaiter) {
      const resolve = keyWaiter;
      keyWaiter = null;
      resolve();
    }
  }

  // A key of the key bar or a tap: as if pressed on the keyboard (`key` and `code`
  // as a keydown names them), after any text still being typed.
  function pressKey(key, code = '') {
    startAudio();
    const event = { key, code, mods: 0 };
    if (typed.length > 0) typed.push(event);
    else keyGiven(event);
  }

  // Text typed at once (a name, a number, a message), then Enter. Only the
  // characters the PC's keyboard types go; the count of those left out is returned.
  function typeText(text) {
    startAudio();
    let dropped = 0;
    for (const c of text) {
      if (c >= ' ' && c <= '~') typed.push({ key: c, code: '', mods: 0 });
      else dropped += 1;
    }
    typed.push({ key: 'Enter', code: 'Enter', mods: 0 });
    if (keyWaiter && keys.length === 0) keyGiven(typed.shift());
    return dropped;
  }

  function takeKey() {
    if (keys.length === 0) return null;
    state.phase = 'running';
    return keys.shift();
  }

  // Keys that belong to the page's own controls: typing in a field, a dialog, a
  // button or link pressed by Enter or Space, and Tab, which moves between them.
  function keyForPage(event) {
    const target = event.target;
    if (target instanceof HTMLInputElement || target instanceof HTMLTextAreaElement ||
        target instanceof HTMLSelectElement) {
      return true;
    }
    if (target instanceof Element && target.closest('dialog, form')) return true;
    if ((target instanceof HTMLButtonElement || target instanceof HTMLAnchorElement) &&
        (event.key === 'Enter' || event.key === ' ')) {
      return true;
    }
    return event.key === 'Tab';
  }

  let onHelpKey = null;
  function onKeyDown(event) {
    if (keyForPage(event)) return;
    if (event.key === 'F1' && !event.ctrlKey && !event.altKey && !event.shiftKey) {
      event.preventDefault();
      if (onHelpKey) onHelpKey();
      return;
    }
    if (event.metaKey || passToBrowser.has(event.key) || modifierKeys.has(event.key)) return;
    event.preventDefault();
    startAudio();
    const mods = (event.ctrlKey ? 1 : 0) | (event.altKey ? 2 : 0) | (event.shiftKey ? 4 : 0) |
                 (event.getModifierState('AltGraph') ? 8 : 0);
    keyGiven({ key: event.key, code: event.code, mods });
  }
  document.addEventListener('keydown', onKeyDown);

  // Gives the browser its turn (events, painting) and comes back at once: a message
  // is not held back like a timer that is called again and again.
  const channel = new MessageChannel();
  const yieldWaiters = [];
  channel.port1.onmessage = () => yieldWaiters.shift()();
  function yieldToPage(checks) {
    state.yields += 1;
    if (state.onYield) state.onYield(checks);  // a hook for tests and measurements
    return new Promise(resolve => {
      yieldWaiters.push(resolve);
      channel.port2.postMessage(0);
    });
  }

  // ---- the speaker

  let audio = null;
  let oscillator = null;
  function startAudio() {
    if (audio || !window.AudioContext) return;
    audio = new AudioContext();
  }
  function tone(hz) {
    silence();
    if (!audio) return;  // no key pressed yet: the browser allows no sound
    const gain = audio.createGain();
    gain.gain.value = 0.05;
    gain.connect(audio.destination);
    oscillator = audio.createOscillator();
    oscillator.type = 'square';
    oscillator.frequency.value = hz;
    oscillator.connect(gain);
    oscillator.start();
  }
  function silence() {
    if (!oscillator) return;
    oscillator.stop();
    oscillator.disconnect();
    oscillator = null;
  }

  // ---- files

  function fs() { return Module.FS; }

  // Resolves to null when the browser kept the folder, else to what it said.
  function syncFolder(populate) {
    return new Promise(resolve => {
      fs().syncfs(populate, error => {
        if (error) console.warn('veldan: the browser kept no files:', error);
        resolve(error ? String(error.message || error) : null);
      });
    });
  }

  // New files the program writes are made under these names beside their own and
  // renamed when complete (uploads likewise): a reload while one was being written
  // leaves it behind, and it is no file of the user's.
  const temporaryName = /^\.(veldan-\d+-\d+\.tmp|upload-\d+)$/;

  async function loadFolder(path) {
    folder = path;
    fs().mkdir(path);
    try {
      fs().mount(fs().filesystems.IDBFS, {}, path);
      filesKept = (await syncFolder(true)) === null;
    } catch (error) {
      console.warn('veldan: the browser keeps no files here:', error);
    }
    const left = fs().readdir(folder).filter(name => temporaryName.test(name));
    for (const name of left) fs().unlink(`${folder}/${name}`);
    if (left.length > 0) await saveAll();
    if (!storageProblem) {
      status.textContent = filesKept ? 'Files are kept in this browser.'
                                     : 'Files are not kept: this browser gives the page no storage.';
    }
    state.phase = 'running';
  }

  let lastAttempt = 0;       // when the last save began (ms since 1970, as file times)
  let lastKept = 0;          // when the last save that was kept began
  let storageProblem = null; // what the browser said when it last refused

  function namesChangedSince(time) {
    return folderFiles().filter(file => file.stat.mtime.getTime() >= time).map(file => file.name);
  }

  // Saves everything changed by now, one save at a time, in order. Resolves to
  // { kept, fresh }: fresh names the files changed since the save before, which a
  // refusal concerns first.
  function saveAll() {
    if (!filesKept) return Promise.resolve({ kept: true, fresh: [] });
    const save = saving.then(async () => {
      const began = Date.now();
      const fresh = namesChangedSince(lastAttempt);
      lastAttempt = began;
      const refusal = await syncFolder(false);
      state.saves += 1;
      if (refusal === null) {
        lastKept = began;
        if (storageProblem) status.textContent = 'Files are kept in this browser.';
        storageProblem = null;
      } else {
        storageProblem = refusal;
        state.saveFailures += 1;
        status.textContent = `This browser's storage refused the files (${refusal}): ` +
          `${namesChangedSince(lastKept).join(', ') || 'the last change'} will be gone ` +
          'after a reload; download what you need.';
      }
      return { kept: refusal === null, fresh };
    });
    saving = save.then(() => {});
    return save;
  }

  // For the program: false when files it wrote since the save before were refused.
  async function saveFolder() {
    const { kept, fresh } = await saveAll();
    return kept || fresh.length === 0;
  }

  // What the panel lists: the folder's files, not the temporaries of files being made.
  function folderFiles() {
    return fs().readdir(folder)
      .filter(name => !name.startsWith('.'))
      .map(name => ({ name, stat: fs().stat(`${folder}/${name}`) }))
      .filter(file => fs().isFile(file.stat.mode))
      .sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
  }

  // The file of `name` in any letter case, as the program looks names up; or null.
  function fileNamed(name) {
    const wanted = name.toUpperCase();
    return folderFiles().find(file => file.name.toUpperCase() === wanted) || null;
  }

  let onDelete = null;
  function refreshFileList() {
    if (!folder) return;
    fileList.replaceChildren(...folderFiles().map(file => {
      const item = document.createElement('li');
      const link = document.createElement('a');
      link.textContent = file.name;
      link.href = '#';
      link.download = file.name;
      link.title = `Download ${file.name}`;
      // The file is read when asked for, so that the download is what the folder holds now.
      link.addEventListener('click', () => {
        const bytes = fs().readFile(`${folder}/${file.name}`);
        if (link.href.startsWith('blob:')) URL.revokeObjectURL(link.href);
        link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
      });
      const size = document.createElement('span');
      size.textContent = file.stat.size.toLocaleString('en');
      const remove = document.createElement('button');
      remove.type = 'button';
      remove.className = 'delete';
      remove.textContent = '×';
      remove.title = `Delete ${file.name}`;
      remove.setAttribute('aria-label', `Delete ${file.name}`);
      remove.dataset.name = file.name;
      remove.addEventListener('click', () => { if (onDelete) onDelete(file.name); });
      item.append(link, size, remove);
      return item;
    }));
  }

  function dosNameFor(name) {
    const text = Module.allocateUTF8(name);
    const offered = Module._veldan_dos_name_for(text);
    Module._free(text);
    const result = Module.UTF8ToString(offered);
    Module._free(offered);
    return result;
  }

  // Written beside and renamed into place: a file the program has open keeps its
  // contents. A file of the name in another letter case is replaced too (the
  // program would find either). When the browser refuses to keep it, the folder
  // is put back as it was; resolves to the refusal, or null.
  async function storeFile(name, bytes) {
    const earlier = fileNamed(name);
    const earlierBytes = earlier ? fs().readFile(`${folder}/${earlier.name}`) : null;
    const temporary = `${folder}/.upload-${Date.now()}`;
    fs().writeFile(temporary, bytes);
    if (earlier && earlier.name !== name) fs().unlink(`${folder}/${earlier.name}`);
    fs().rename(temporary, `${folder}/${name}`);
    refreshFileList();
    const { kept } = await saveAll();
    if (kept) return null;
    fs().unlink(`${folder}/${name}`);
    if (earlier) fs().writeFile(`${folder}/${earlier.name}`, earlierBytes);
    refreshFileList();
    await saveAll();
    return storageProblem || 'refused';
  }

  // Removes a file from the folder and from the browser's storage; resolves to the
  // refusal, or null.
  async function deleteFile(name) {
    fs().unlink(`${folder}/${name}`);
    refreshFileList();
    const { kept } = await saveAll();
    return kept ? null : storageProblem || 'refused';
  }

  // A file put into the folder from outside the program: listed and kept.
  function fileStored() {
    refreshFileList();
    return saveAll();
  }

  function folderPath() { return folder; }

  // ---- the program's end

  const exitMeaning = { 0: 'ended', 255: 'was stopped (Ctrl-Break)' };

  function finished(exitCode) {
    state.phase = 'ended';
    state.exitCode = exitCode;
    refreshFileList();
    document.getElementById('ended-text').textContent =
      `The program ${exitMeaning[exitCode] || 'ended with an error'} (exit code ${exitCode}).`;
    ended.hidden = false;
    const restart = document.getElementById('restart');
    restart.focus();
    return new Promise(resolve => {
      restart.onclick = () => {
        ended.hidden = true;
        canvas.focus();
        state.phase = 'running';
        state.exitCode = null;
        keys.length = 0;
        typed.length = 0;
        resolve();
      };
    });
  }

  function busySpan(ms) {
    state.busySpans.push(ms);
    document.getElementById('timing').textContent = `Last step: ${ms.toFixed(1)} ms.`;
  }
  function keySeen(check) {
    state.keysSeenAtCheck.push(check);
  }

  return { show, keyArrived, takeKey, yieldToPage, tone, silence, loadFolder, saveFolder,
           finished, busySpan, keySeen, state, screenText: showScreenText, watchScreen,
           pressKey, typeText, setHelpKey: action => { onHelpKey = action; },
           dosNameFor, storeFile, deleteFile, fileStored, fileNamed, folderPath, fileSystem: fs,
           setDeleteAction: action => { onDelete = action; },
           isWaiting: () => state.phase === 'waiting' && keys.length === 0 };
})();

var Module = {
  print: text => console.log(text),
  printErr: text => console.warn(text),
  onAbort: what => {
    veldanPage.state.phase = 'crashed';
    document.getElementById('status').textContent = `The program stopped: ${what}`;
  },
};
