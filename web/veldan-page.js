// The page around the program: its screen on the canvas, the keyboard, the speaker,
// and the file panel. The program (veldan.js) calls the methods of `veldanPage`; it
// is suspended whenever it waits, and the page runs in between.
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
  let keyWaiter = null;       // resolves the program's wait for a key
  let saving = Promise.resolve();
  const uploads = [];         // files dropped or chosen, waiting for a name
  let renaming = false;

  const state = {
    phase: 'loading',         // loading, running, waiting (for a key), ended
    waits: 0,                 // key waits so far (tests wait for the next one)
    busySpans: [],            // ms the program worked between key waits, pauses left out
    keysSeenAtCheck: [],      // for keys pressed while it drew: the check that saw each
    yields: 0,                // times a drawing gave the tab back
    onYield: null,            // called at each, with the program's checks for a key so far
    exitCode: null,
    saves: 0,
  };

  // ---- the screen

  // The canvas keeps the PC's pixels; its shown size fits the box, keeping the aspect.
  function fit() {
    const scale = Math.min(box.clientWidth / canvas.width, box.clientHeight / canvas.height);
    // Whole multiples where they fit keep every pixel the same size.
    const shown = scale >= 1 ? Math.floor(scale) : scale;
    canvas.style.width = `${Math.max(1, Math.floor(canvas.width * shown))}px`;
    canvas.style.height = `${Math.max(1, Math.floor(canvas.height * shown))}px`;
  }
  new ResizeObserver(fit).observe(box);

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

  document.getElementById('fullscreen').addEventListener('click', () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else box.requestFullscreen().catch(() => {});
  });

  // ---- keys

  const passToBrowser = new Set(['F5', 'F11', 'F12']);
  const modifierKeys = new Set(['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'CapsLock',
                                'NumLock', 'ScrollLock', 'OS']);

  function keyArrived() {
    state.phase = 'waiting';
    state.waits += 1;
    refreshFileList();
    if (keys.length > 0) return Promise.resolve();
    return new Promise(resolve => { keyWaiter = resolve; });
  }

  function takeKey() {
    if (keys.length === 0) return null;
    state.phase = 'running';
    return keys.shift();
  }

  function onKeyDown(event) {
    if (event.target instanceof HTMLInputElement || renaming) return;
    if (event.metaKey || passToBrowser.has(event.key) || modifierKeys.has(event.key)) return;
    event.preventDefault();
    startAudio();
    const mods = (event.ctrlKey ? 1 : 0) | (event.altKey ? 2 : 0) | (event.shiftKey ? 4 : 0) |
                 (event.getModifierState('AltGraph') ? 8 : 0);
    keys.push({ key: event.key, code: event.code, mods });
    if (keyWaiter) {
      const resolve = keyWaiter;
      keyWaiter = null;
      resolve();
    }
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

  function syncFolder(populate) {
    return new Promise(resolve => {
      fs().syncfs(populate, error => {
        if (error) console.warn('veldan: the browser kept no files:', error);
        resolve(!error);
      });
    });
  }

  async function loadFolder(path) {
    folder = path;
    fs().mkdir(path);
    try {
      fs().mount(fs().filesystems.IDBFS, {}, path);
      filesKept = await syncFolder(true);
    } catch (error) {
      console.warn('veldan: the browser keeps no files here:', error);
    }
    status.textContent = filesKept ? 'Files are kept in this browser.'
                                   : 'Files are not kept: this browser gives the page no storage.';
    state.phase = 'running';
  }

  // One save at a time, in order; each saves everything changed by then.
  function saveFolder() {
    if (!filesKept) return Promise.resolve();
    saving = saving.then(() => syncFolder(false)).then(() => { state.saves += 1; });
    return saving;
  }

  function folderFiles() {
    return fs().readdir(folder)
      .filter(name => name !== '.' && name !== '..')
      .map(name => ({ name, stat: fs().stat(`${folder}/${name}`) }))
      .filter(file => fs().isFile(file.stat.mode))
      .sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
  }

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
      item.append(link, size);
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

  // Written beside and renamed into place: a file the program has open keeps its contents.
  function storeFile(name, bytes) {
    const temporary = `${folder}/.upload-${Date.now()}`;
    fs().writeFile(temporary, bytes);
    fs().rename(temporary, `${folder}/${name}`);
    refreshFileList();
    saveFolder();
  }

  const renameForm = document.getElementById('rename');
  const renameInput = document.getElementById('rename-name');
  const renameProblem = document.getElementById('rename-problem');

  // Takes the uploads in turn; a name the program would not see gets a DOS name first.
  async function nextUpload() {
    if (renaming || uploads.length === 0 || !folder) return;
    const file = uploads.shift();
    const bytes = new Uint8Array(await file.arrayBuffer());
    const offered = dosNameFor(file.name);
    if (offered === file.name) {
      storeFile(file.name, bytes);
      nextUpload();
      return;
    }
    renaming = true;
    document.getElementById('rename-original').textContent = file.name;
    renameInput.value = offered;
    renameProblem.textContent = '';
    renameForm.hidden = false;
    renameInput.focus();
    renameForm.onsubmit = event => {
      event.preventDefault();
      const name = renameInput.value.trim();
      if (dosNameFor(name) !== name) {
        renameProblem.textContent = `${name || 'An empty name'} is not a DOS name either.`;
        return;
      }
      finishRename();
      storeFile(name, bytes);
      nextUpload();
    };
    document.getElementById('rename-cancel').onclick = () => {
      finishRename();
      nextUpload();
    };
  }
  function finishRename() {
    renaming = false;
    renameForm.hidden = true;
    canvas.focus();
  }

  function upload(files) {
    uploads.push(...files);
    nextUpload();
  }
  document.getElementById('upload').addEventListener('change', event => {
    upload(event.target.files);
    event.target.value = '';
  });
  document.addEventListener('dragover', event => {
    event.preventDefault();
    document.body.classList.add('dropping');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
  document.addEventListener('drop', event => {
    event.preventDefault();
    document.body.classList.remove('dropping');
    upload(event.dataTransfer.files);
  });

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
        state.phase = 'running';
        state.exitCode = null;
        keys.length = 0;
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
           finished, busySpan, keySeen, state, upload };
})();

var Module = {
  print: text => console.log(text),
  printErr: text => console.warn(text),
  onAbort: what => {
    veldanPage.state.phase = 'crashed';
    document.getElementById('status').textContent = `The program stopped: ${what}`;
  },
};
