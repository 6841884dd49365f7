// The page without a keyboard: the on-screen key bar (the menus' letters, the digits,
// Enter, Esc, Backspace, a field that types text), taps on the program's screen, and
// the "Keys" help (F1 too) for the screen the program shows.
'use strict';

(() => {
  const page = veldanPage;
  const canvas = document.getElementById('screen');
  const bar = document.getElementById('key-bar');
  const toggle = document.getElementById('key-bar-toggle');
  let screen = veldanScreens.recognise('');
  let text = '';

  // ---- the key bar

  const kLetters = 'CDGHILMNOPQRSTWZ';
  const kDigits = '012345678';
  const kNamed = [['Esc', 'Escape'], ['Backspace', 'Backspace'], ['Enter', 'Enter']];

  function keyButton(label, press, name = label) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = label;
    button.dataset.key = name;
    button.addEventListener('click', press);
    return button;
  }

  function fillRow(id, buttons) {
    document.getElementById(id).replaceChildren(...buttons);
  }
  fillRow('key-letters', [...kLetters].map(letter => keyButton(letter, () =>
    page.pressKey(letter.toLowerCase(), `Key${letter}`))));
  fillRow('key-digits', [...kDigits].map(digit => keyButton(digit, () =>
    page.pressKey(digit, `Digit${digit}`))));
  fillRow('key-named', kNamed.map(([label, key]) => keyButton(label, () =>
    page.pressKey(key, key), key)));
  document.getElementById('key-named').append(
    keyButton('Keys', showHelp, 'help'));
  document.getElementById('key-help').addEventListener('click', showHelp);

  // The keys the screen shown takes stand out.
  function markKeys() {
    for (const button of bar.querySelectorAll('button[data-key]')) {
      const key = button.dataset.key;
      button.classList.toggle('used', key.length === 1 && screen.letters.includes(key));
    }
  }

  const typeForm = document.getElementById('type-form');
  const typeField = document.getElementById('type-text');
  const typeProblem = document.getElementById('type-problem');
  typeForm.addEventListener('submit', event => {
    event.preventDefault();
    const dropped = page.typeText(typeField.value);
    typeProblem.textContent = dropped > 0
      ? `${dropped} character${dropped === 1 ? '' : 's'} the PC's keyboard has not were left out.`
      : '';
    typeField.value = '';
  });

  // Shown at first where the pointer is a finger or the screen narrow; the button
  // shows or hides it anywhere.
  const touchLike = window.matchMedia('(pointer: coarse), (max-width: 760px)');
  function showBar(shown) {
    bar.hidden = !shown;
    toggle.setAttribute('aria-expanded', String(shown));
  }
  showBar(touchLike.matches);
  toggle.addEventListener('click', () => showBar(bar.hidden));

  // ---- taps on the screen

  // A tap (or click) where the program waits: on a screen that waits for any key it
  // is a key; on a menu it is the key of the line tapped.
  canvas.addEventListener('click', event => {
    canvas.focus();
    if (!page.isWaiting() || text === null) return;
    if (screen.anyKey) {
      page.pressKey('Enter', 'Enter');
      return;
    }
    const bounds = canvas.getBoundingClientRect();
    const column = Math.floor((event.clientX - bounds.left) / bounds.width * 80);
    const row = Math.floor((event.clientY - bounds.top) / bounds.height * 25);
    const key = veldanScreens.tappedKey(screen, text.split('\n')[row] ?? '', column);
    if (key) page.pressKey(key.toLowerCase(), /\d/.test(key) ? `Digit${key}` : `Key${key}`);
  });

  // ---- the help

  const help = document.getElementById('help');
  function fillHelp() {
    document.getElementById('help-title').textContent = `Keys: ${screen.title}`;
    document.getElementById('help-keys').replaceChildren(...screen.keys.flatMap(([key, does]) => {
      const term = document.createElement('dt');
      term.textContent = key;
      const description = document.createElement('dd');
      description.textContent = does;
      return [term, description];
    }));
    help.dataset.screen = screen.id;
  }
  // Closed, the help gives the focus back to what had it before: the program's screen,
  // so that the keys go on to the program at once.
  function showHelp() {
    fillHelp();
    if (help.open) return;
    canvas.focus({ preventScroll: true });
    help.showModal();
  }
  page.setHelpKey(() => (help.open ? help.close() : showHelp()));
  help.addEventListener('keydown', event => {
    if (event.key === 'F1') {
      event.preventDefault();
      help.close();
    }
  });
  document.getElementById('help-close').addEventListener('click', () => help.close());

  page.watchScreen(shown => {
    text = shown;
    screen = veldanScreens.recognise(shown);
    page.state.screen = screen.id;  // for tests
    markKeys();
    if (help.open) fillHelp();
  });
})();
