// The studio's page: its controls become veldan-render's flags, kept in the address,
// and the renderer (studio.js, WebAssembly) makes the picture in its memory files. The
// page only decodes and encodes pictures and draws typed text; every stereogram is the
// renderer's.
'use strict';

const $ = (id) => document.getElementById(id);
const ids = ['shape', 'text', 'profile', 'pattern', 'fraction', 'repeat', 'symmetry',
             'algorithm', 'oversample', 'view', 'size', 'seed', 'marks'];
const defaults = {};
let renderer = null;
let pending = false;
let busy = false;
const files = { depth: null, pattern: null };  // names in the renderer's memory files
let heard = () => {};  // where the renderer's messages go, one run at a time

function state() {
  const s = {};
  for (const id of ids) s[id] = $(id).type === 'checkbox' ? ($(id).checked ? '1' : '') : $(id).value;
  return s;
}

// The flags veldan-render takes for the page's settings (the address's query).
function flags(s, output, preview = false) {
  const f = [];
  if (files.depth && !s.shape) f.push(files.depth);
  else if (s.text && !s.shape) {
    f.push('/in/text.pgm');
    // The letters the page drew, their edges shaped by the renderer.
    if (s.profile !== 'flat') f.push('--text-profile', s.profile);
  }
  else f.push('--shape', s.shape || 'sphere');
  // A picture has its own size; shapes and 3D models are drawn at the one chosen.
  if (!/\.(bmp|png|jpe?g|p[bgpn]m|pam)$/.test(f[0])) f.push('--size', preview ? half(s.size) : s.size);
  // A view shows the depth itself: no pattern goes with it.
  if (s.view === 'stereogram') {
    f.push('--pattern', s.pattern === 'file' && files.pattern ? files.pattern
                        : (s.pattern === 'file' ? 'random' : s.pattern));
  }
  f.push('--depth-fraction', s.fraction, '--symmetry', s.symmetry, '--algorithm', s.algorithm,
         '--oversample', s.oversample, '--seed', s.seed);
  // The slider's top is the pattern's own width, whatever it is.
  if (s.repeat !== $('repeat').max) f.push('--repeat', s.repeat);
  if (s.marks) f.push('--guide-marks');
  if (s.view !== 'stereogram') f.push('--view', s.view);
  f.push('-q', '-o', output);
  return f;
}

const half = (size) => size.split('x').map((n) => Math.round(n / 2)).join('x');

// hsr, oversampling and the views take longer than a frame at full size: while a slider
// moves, a drawn shape is previewed at half size, and drawn whole when the slider stops.
const slow = (s) => s.algorithm === 'hsr' || s.oversample !== '1' || s.view !== 'stereogram';

function keepInAddress(s) {
  const q = new URLSearchParams();
  for (const id of ids) if (s[id] !== defaults[id]) q.set(id, s[id]);
  history.replaceState(null, '', q.toString() ? '?' + q : location.pathname);
}

function fromAddress() {
  const q = new URLSearchParams(location.search);
  for (const id of ids) {
    if (!q.has(id)) continue;
    if ($(id).type === 'checkbox') $(id).checked = q.get(id) === '1';
    else $(id).value = q.get(id);
  }
}

function showValues() {
  $('fraction-out').textContent = $('fraction').value;
  $('repeat-out').textContent =
      $('repeat').value === $('repeat').max ? "the pattern's width" : $('repeat').value;
  $('oversample-out').textContent = $('oversample').value;
}

// A binary PPM or PGM (the renderer's outputs) into RGBA.
function netpbmToImageData(bytes) {
  let at = 0;
  const token = () => {
    while (/\s/.test(String.fromCharCode(bytes[at]))) at++;
    let t = '';
    while (!/\s/.test(String.fromCharCode(bytes[at]))) t += String.fromCharCode(bytes[at++]);
    return t;
  };
  const magic = token();
  const width = Number(token()), height = Number(token());
  token();
  at++;
  const channels = magic === 'P6' ? 3 : 1;
  const image = new ImageData(width, height);
  const out = image.data;
  for (let i = 0, o = 0; o < out.length; i += channels, o += 4) {
    const step = channels === 3 ? 1 : 0;
    out[o] = bytes[at + i];
    out[o + 1] = bytes[at + i + step];
    out[o + 2] = bytes[at + i + 2 * step];
    out[o + 3] = 255;
  }
  return image;
}

// The renderer run with `args`; its messages on failure.
function run(args) {
  const said = [];
  heard = (line) => said.push(line);
  const code = renderer.callMain(args);
  if (code !== 0) throw new Error(said.join('\n') || 'the renderer failed (' + code + ')');
}

function render(moving = false) {
  if (!renderer) return;
  if (busy) { pending = true; return; }
  busy = true;
  const s = state();
  keepInAddress(s);
  const preview = moving && slow(s) && flags(s, '')[0] === '--shape';
  try {
    run(flags(s, '/out/picture.ppm', preview));
    const image = netpbmToImageData(renderer.FS.readFile('/out/picture.ppm'));
    const canvas = $('picture');
    const [width, height] = preview ? s.size.split('x').map(Number) : [image.width, image.height];
    if (canvas.width !== width) canvas.width = width;
    if (canvas.height !== height) canvas.height = height;
    if (preview) {
      const small = document.createElement('canvas');
      small.width = image.width;
      small.height = image.height;
      small.getContext('2d').putImageData(image, 0, 0);
      const g = canvas.getContext('2d');
      g.imageSmoothingEnabled = false;
      g.drawImage(small, 0, 0, width, height);
      $('status').textContent = 'Preview at half size…';
      delete canvas.dataset.flags;
    } else {
      canvas.getContext('2d').putImageData(image, 0, 0);
      $('status').textContent = 'Ready: ' + image.width + ' x ' + image.height + '.';
      canvas.dataset.flags = JSON.stringify(flags(s, 'OUT'));
    }
  } catch (e) {
    $('status').textContent = 'Not made: ' + e.message;
  }
  busy = false;
  if (pending) { pending = false; requestAnimationFrame(() => render(moving)); }
}

// A dropped file kept in the renderer's memory files under its own extension: the
// renderer reads it as veldan-render would (PNG and JPEG through stb_image).
async function keepFile(file, name) {
  const ext = file.name.toLowerCase().split('.').pop();
  const bytes = new Uint8Array(await file.arrayBuffer());
  renderer.FS.writeFile('/in/' + name + '.' + ext, bytes);
  return '/in/' + name + '.' + ext;
}

// Typed text drawn in the browser's own font, white on black, as a grey depth map.
function drawText() {
  const [w, h] = $('size').value.split('x').map(Number);
  const c = document.createElement('canvas');
  c.width = w; c.height = h;
  const g = c.getContext('2d');
  g.fillStyle = '#000'; g.fillRect(0, 0, w, h);
  g.fillStyle = '#fff'; g.textAlign = 'center'; g.textBaseline = 'middle';
  let size = h / 2;
  g.font = `bold ${size}px sans-serif`;
  while (size > 8 && g.measureText($('text').value).width > w * 0.9) {
    size *= 0.9;
    g.font = `bold ${size}px sans-serif`;
  }
  g.fillText($('text').value, w / 2, h / 2);
  const rgba = g.getImageData(0, 0, w, h).data;
  const head = new TextEncoder().encode(`P5\n${w} ${h}\n255\n`);
  const pgm = new Uint8Array(head.length + w * h);
  pgm.set(head);
  for (let i = 0; i < w * h; i++) pgm[head.length + i] = rgba[i * 4];
  renderer.FS.writeFile('/in/text.pgm', pgm);
}

async function reveal(file) {
  const path = await keepFile(file, 'hidden');
  try {
    run(['--reveal', path, '-q', '-o', '/out/revealed.pgm']);
    const image = netpbmToImageData(renderer.FS.readFile('/out/revealed.pgm'));
    const canvas = $('revealed');
    canvas.width = image.width; canvas.height = image.height;
    canvas.getContext('2d').putImageData(image, 0, 0);
    canvas.hidden = false;
    $('reveal-download').disabled = false;
    $('status').textContent = 'Revealed: the depth is shown below the picture.';
  } catch (e) {
    $('status').textContent = 'Not revealed: ' + e.message;
  }
}

function download(canvas, name) {
  canvas.toBlob((blob) => {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    a.click();
    setTimeout(() => URL.revokeObjectURL(a.href), 1000);
  }, 'image/png');
}

function wire() {
  for (const id of ids) {
    defaults[id] = $(id).type === 'checkbox' ? '' : $(id).defaultValue ?? $(id).value;
    if ($(id).tagName === 'SELECT') defaults[id] = $(id).options[0].value;
  }
  fromAddress();
  showValues();
  for (const id of ids) {
    $(id).addEventListener('input', () => {
      showValues();
      if (id === 'text' && renderer) { drawText(); if ($('text').value) $('shape').value = ''; }
      render($(id).type === 'range');
    });
    // A slider let go: the picture whole.
    if ($(id).type === 'range') $(id).addEventListener('change', () => render());
  }
  $('depth-file').addEventListener('change', async (e) => {
    if (!e.target.files[0] || !renderer) return;
    files.depth = await keepFile(e.target.files[0], 'depth');
    $('shape').value = '';
    render();
  });
  $('pattern-file').addEventListener('change', async (e) => {
    if (!e.target.files[0] || !renderer) return;
    files.pattern = await keepFile(e.target.files[0], 'pattern');
    $('pattern').value = 'file';
    render();
  });
  $('reveal-file').addEventListener('change', (e) => {
    if (e.target.files[0] && renderer) reveal(e.target.files[0]);
  });
  $('download').addEventListener('click', () => download($('picture'), 'veldan.png'));
  $('reveal-download').addEventListener('click', () => download($('revealed'), 'veldan-depth.png'));
}

wire();
// The renderer comes after the page is shown.
const script = document.createElement('script');
script.src = 'studio.js';
script.onload = async () => {
  renderer = await VeldanStudio({ print: () => {}, printErr: (line) => heard(line) });
  renderer.FS.mkdir('/in');
  renderer.FS.mkdir('/out');
  if ($('text').value) drawText();
  // For the tests: what the page asks of the renderer, and the files it gives it.
  window.veldanStudio = { flags: () => flags(state(), 'OUT'),
                          file: (path) => Array.from(renderer.FS.readFile(path)) };
  render();
  document.body.dataset.ready = '1';
};
document.head.appendChild(script);
