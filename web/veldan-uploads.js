// Files given to the page (chosen or dropped): each is checked by the program's own
// rules at once. What the program reads goes into its folder, under a DOS name; a
// picture it cannot read is offered as an 8-bit BMP, converted by the program from
// what the browser decodes; anything else is refused, and the panel says why.
'use strict';

const veldanUploads = (() => {
  const page = veldanPage;
  const uploads = [];     // files waiting for their turn
  let asking = false;     // a form waits for the user's answer
  const notes = document.getElementById('upload-notes');
  const kNotesKept = 4;

  // The program's calls take and give C strings in its memory.
  function withString(text, use) {
    const pointer = Module.allocateUTF8(text);
    try {
      return use(pointer);
    } finally {
      Module._free(pointer);
    }
  }
  function takeString(pointer) {
    const text = Module.UTF8ToString(pointer);
    Module._free(pointer);
    return text;
  }
  function withBytes(bytes, use) {
    const pointer = Module._malloc(Math.max(1, bytes.length));
    Module.HEAPU8.set(bytes, pointer);
    try {
      return use(pointer);
    } finally {
      Module._free(pointer);
    }
  }

  // { kind: 'keep' | 'convert' | 'refuse', words }
  function check(name, bytes) {
    const answer = withString(name, text => withBytes(bytes, data =>
      takeString(Module._veldan_upload_check(text, data, bytes.length))));
    const lineEnd = answer.indexOf('\n');
    return { kind: answer.slice(0, lineEnd), words: answer.slice(lineEnd + 1) };
  }

  function note(text, problem = false) {
    const item = document.createElement('li');
    item.textContent = text;
    if (problem) item.className = 'problem';
    notes.prepend(item);
    while (notes.children.length > kNotesKept) notes.lastElementChild.remove();
  }

  function done() {
    asking = false;
    document.getElementById('screen').focus();
    next();
  }

  // ---- a DOS name for a file the program reads

  const renameForm = document.getElementById('rename');
  const renameInput = document.getElementById('rename-name');
  const renameProblem = document.getElementById('rename-problem');

  function isDosName(name) { return name !== '' && page.dosNameFor(name) === name; }
  function notDosName(name) {
    return `${name || 'An empty name'} is not a DOS name (8.3, in characters the keyboard types).`;
  }

  // A name the folder holds already (in any letter case) is replaced only when
  // the user says so; `other` asks for another name instead.
  const replaceForm = document.getElementById('replace');
  function askReplace(original, earlier, replace, other, skip) {
    document.getElementById('replace-name').textContent = earlier.name;
    document.getElementById('replace-size').textContent = earlier.stat.size.toLocaleString('en');
    document.getElementById('replace-original').textContent = original;
    replaceForm.hidden = false;
    replaceForm.querySelector('button[type=submit]').focus();
    const answer = action => {
      replaceForm.hidden = true;
      action();
    };
    replaceForm.onsubmit = event => {
      event.preventDefault();
      answer(replace);
    };
    document.getElementById('replace-other').onclick = () => answer(other);
    document.getElementById('replace-cancel').onclick = () => answer(skip);
  }

  async function store(original, name, bytes) {
    // The keys go to the program again while the browser stores the file.
    document.getElementById('screen').focus();
    const refusal = await page.storeFile(name, bytes);
    if (refusal) {
      note(`${original} was not uploaded: this browser's storage refused it (${refusal}).`, true);
    }
    done();
  }

  function storeAsking(original, name, bytes) {
    const earlier = page.fileNamed(name);
    if (!earlier) {
      store(original, name, bytes);
      return;
    }
    askReplace(original, earlier, () => store(original, name, bytes),
               () => askName(original, bytes, name, `(${earlier.name} is in the folder already)`),
               () => {
                 note(`${original} was not uploaded.`);
                 done();
               });
  }

  function askName(original, bytes, offered, why) {
    document.getElementById('rename-original').textContent = original;
    document.getElementById('rename-why').textContent = why;
    renameInput.value = offered;
    renameProblem.textContent = '';
    renameForm.hidden = false;
    renameInput.focus();
    renameForm.onsubmit = event => {
      event.preventDefault();
      const chosen = renameInput.value.trim();
      if (!isDosName(chosen)) {
        renameProblem.textContent = notDosName(chosen);
        return;
      }
      renameForm.hidden = true;
      storeAsking(original, chosen, bytes);
    };
    document.getElementById('rename-cancel').onclick = () => {
      renameForm.hidden = true;
      done();
    };
  }

  function keep(name, bytes) {
    asking = true;
    const offered = page.dosNameFor(name);
    if (offered === name) storeAsking(name, name, bytes);
    else askName(name, bytes, offered, 'is not a DOS name (8.3)');
  }

  // ---- deleting a file, asked first

  const deleteForm = document.getElementById('delete');
  page.setDeleteAction(name => {
    const file = page.fileNamed(name);
    if (!file) return;
    document.getElementById('delete-name').textContent = file.name;
    document.getElementById('delete-size').textContent = file.stat.size.toLocaleString('en');
    deleteForm.hidden = false;
    deleteForm.querySelector('button[type=submit]').focus();
    deleteForm.onsubmit = async event => {
      event.preventDefault();
      deleteForm.hidden = true;
      const refusal = await page.deleteFile(file.name);
      if (refusal) {
        note(`${file.name} was deleted here, but this browser's storage refused the change ` +
             `(${refusal}): it may be back after a reload.`, true);
      } else {
        note(`${file.name} was deleted.`);
      }
      document.getElementById('screen').focus();
    };
    document.getElementById('delete-cancel').onclick = () => {
      deleteForm.hidden = true;
      document.getElementById('screen').focus();
    };
  });

  // ---- pictures the program cannot read

  const convertForm = document.getElementById('convert');
  const convertName = document.getElementById('convert-name');
  const convertProblem = document.getElementById('convert-problem');
  const uses = { depth: { code: 0, maxWidth: 2048, what: 'depth map' },
                 pattern: { code: 1, maxWidth: 511, what: 'pattern' } };
  const kMaxSide = 32767;  // the program's tallest picture

  function suggestedName(original, use) {
    const stem = original.replace(/\.[^.]*$/, '');
    return page.dosNameFor(`${use === 'pattern' ? 'PT' : ''}${stem}.bmp`).toUpperCase();
  }

  // The picture's pixels, scaled down to fit the use (keeping its aspect), drawn
  // over black, with no colour management: the file's own values.
  function pixelsOf(bitmap, maxWidth) {
    const factor = Math.min(1, maxWidth / bitmap.width, kMaxSide / bitmap.height);
    const width = Math.max(1, Math.round(bitmap.width * factor));
    const height = Math.max(1, Math.round(bitmap.height * factor));
    const canvas = new OffscreenCanvas(width, height);
    const context = canvas.getContext('2d', { willReadFrequently: true });
    context.fillStyle = '#000';
    context.fillRect(0, 0, width, height);
    context.imageSmoothingQuality = 'high';
    context.drawImage(bitmap, 0, 0, width, height);
    return { width, height, scaled: factor < 1,
             rgba: context.getImageData(0, 0, width, height).data };
  }

  async function convert(original, bitmap, use, name) {
    const { width, height, scaled, rgba } = pixelsOf(bitmap, uses[use].maxWidth);
    // The replaced file may be there in another letter case: the program would see both.
    const earlier = page.fileNamed(name);
    if (earlier && earlier.name !== name) page.fileSystem().unlink(`${page.folderPath()}/${earlier.name}`);
    const problem = withString(`${page.folderPath()}/${name}`, path => withBytes(rgba, data =>
      takeString(Module._veldan_convert_picture(path, data, width, height, uses[use].code))));
    if (problem) {
      note(`${original} was not converted: ${problem}.`, true);
      return;
    }
    const saved = page.fileStored();
    const size = `${width} x ${height}`;
    const kind = use === 'pattern' ? '256 colours' : 'grey levels';
    const why = scaled ? `, scaled down from ${bitmap.width} x ${bitmap.height}: VELDAN takes ` +
      `a ${uses[use].what} at most ${uses[use].maxWidth} pixels wide` : '';
    note(`${name}: ${original} as a ${uses[use].what}, ${size} pixels in ${kind}${why}.`);
    if (!(await saved).kept) {
      note(`${name} was converted, but this browser's storage refused it: it is gone after a ` +
           'reload unless you download it.', true);
    }
  }

  function offerConversion(original, bitmap, why) {
    asking = true;
    document.getElementById('convert-why').textContent =
      `${why} It is ${bitmap.width} x ${bitmap.height} pixels.`;
    const chosenUse = () => convertForm.elements.use.value;
    convertForm.elements.use.value = 'depth';
    convertName.value = suggestedName(original, 'depth');
    convertProblem.textContent = '';
    for (const radio of convertForm.elements.use) {
      radio.onchange = () => { convertName.value = suggestedName(original, chosenUse()); };
    }
    convertForm.hidden = false;
    convertForm.querySelector('input[name=use]:checked').focus();
    const finish = () => {
      convertForm.hidden = true;
      bitmap.close();
      done();
    };
    convertForm.onsubmit = event => {
      event.preventDefault();
      const name = convertName.value.trim().toUpperCase();
      if (!isDosName(name)) {
        convertProblem.textContent = notDosName(name);
        return;
      }
      const go = async () => {
        document.getElementById('screen').focus();
        await convert(original, bitmap, chosenUse(), name);
        finish();
      };
      const earlier = page.fileNamed(name);
      if (!earlier) {
        go();
        return;
      }
      convertForm.hidden = true;
      askReplace(original, earlier, go, () => { convertForm.hidden = false; }, () => {
        note(`${original} was not uploaded.`);
        finish();
      });
    };
    document.getElementById('convert-cancel').onclick = () => {
      note(`${original} was not uploaded.`);
      finish();
    };
  }

  async function decode(bytes) {
    try {
      return await createImageBitmap(new Blob([bytes]), { colorSpaceConversion: 'none',
                                                          premultiplyAlpha: 'none' });
    } catch {
      return null;
    }
  }

  // ---- one upload after the other

  async function next() {
    if (asking || uploads.length === 0 || !page.folderPath()) return;
    asking = true;
    const file = uploads.shift();
    const bytes = new Uint8Array(await file.arrayBuffer());
    const verdict = check(file.name, bytes);
    if (verdict.kind === 'keep') {
      if (verdict.words) note(verdict.words, true);
      keep(file.name, bytes);
    } else if (verdict.kind === 'convert') {
      const bitmap = await decode(bytes);
      if (bitmap) {
        offerConversion(file.name, bitmap, verdict.words);
      } else {
        note(`${verdict.words} The browser cannot read it as a picture either, so it was ` +
             'not uploaded.', true);
        done();
      }
    } else {
      note(verdict.words, true);
      done();
    }
  }

  function upload(files) {
    uploads.push(...files);
    next();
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

  return { upload };
})();
