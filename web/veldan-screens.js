// Which of the program's screens is showing, told by its text, and what its keys do:
// the page's "Keys" help, the letters the key bar marks, and what a tap on the screen
// means (any key, or the command of the line tapped).
'use strict';

const veldanScreens = (() => {
  const typeIt = 'Type it in the field under the screen (or on the keyboard), then Enter.';
  const anyKey = [['any key', 'returns to the menu (a tap on the screen too)']];

  // In order: the first whose `shows` matches the text screen is the one (its rows
  // come without their trailing blanks).
  const screens = [
    {
      id: 'video-mode', title: 'Video mode', letters: '0123456',
      shows: text => text.includes('Select Video Mode:'),
      keys: [['0 … 6', 'the mode of that line (or tap the line); pictures the program makes ' +
                       'take its size'],
             ['any other key', 'the default the last line shows (Enter, say)']],
    },
    {
      id: 'file-kind', title: 'Which file', letters: 'IPOC',
      shows: text => text.includes('Select a file:'),
      keys: [['I', 'the input: the depth map'], ['P', 'the pattern'],
             ['O', 'the output: the hidden image'], ['C', 'the colour map'],
             ['other keys', 'nothing: choose one of the four (or tap its line)']],
    },
    {
      id: 'main-menu', title: 'Main menu', letters: 'HCDIGZRSTQ',
      shows: text => text.includes('FILE OPTIONS') && text.includes('HIDDEN EFFECT OPTIONS'),
      keys: [['H', 'hide the input in the pattern: choose a video mode, the hidden image is ' +
                   'drawn and saved as the output file; then the palette keys'],
             ['C', 'change a file: input, pattern, output or colour map'],
             ['D', 'display a file on the screen'], ['I', 'information about a file'],
             ['G', 'generate a standard file: a depth-map shape (I), a random-dot pattern ' +
                   '(P), the hidden image (O, as H) or a random colour map (C)'],
             ['Z', 'depth: the Z-scale multiplier, 0 to 2'],
             ['R', 'repeat scale: how far away the picture seems'],
             ['S', 'symmetry: left to right, symmetric, right to left'],
             ['T', 'type of hide: normal or inverted'],
             ['Q or Esc', 'quit'],
             ['tap', 'a command\'s line chooses it']],
    },
    {
      id: 'file-name', title: 'File name', letters: '',
      shows: text => /Filename \(Default is [^)]*\):/.test(text),
      keys: [['a name', `${typeIt} Backspace corrects. A name not in the folder becomes NUL ` +
                        '(for the output: NUL makes no file). Upload files in the Files panel.'],
             ['Enter alone', 'the default the prompt names']],
    },
    {
      id: 'z-scale', title: 'Z-scale', letters: '',
      shows: text => text.includes('Set Z-Scale (0..2):'),
      keys: [['a number', `0 (flat) to 2 (deepest), 1.5 say. ${typeIt}`]],
    },
    {
      id: 'repeat-scale', title: 'Repeat scale', letters: '',
      shows: text => text.includes('Set Repeat Scale ('),
      keys: [['a whole number', `from 30 to the pattern's width, as the prompt says. ${typeIt}`]],
    },
    {
      id: 'symmetry', title: 'Symmetry', letters: 'LSR',
      shows: text => text.includes('Set New Algorithm (Default is LTR):'),
      keys: [['L', 'left to right'], ['S', 'symmetric'], ['R', 'right to left'],
             ['any other key', 'left to right']],
    },
    {
      id: 'hide-type', title: 'Type of hide', letters: 'NI',
      shows: text => text.includes('Set New Type of Hide (Default is Normal):'),
      keys: [['N', 'normal: the depth map as it is'], ['I', 'inverted: its depths turned about'],
             ['any other key', 'normal']],
    },
    {
      id: 'any-key', title: 'A key to go on', letters: '', anyKey: true,
      shows: text => ['Press any key to return to the menu',
                      'Hidden Output File Has Not Been Created Yet!!',
                      'Information about File:', '\nCol:'].some(mark => text.includes(mark)),
      keys: anyKey,
    },
    {
      id: 'title', title: 'Title screen', letters: '', anyKey: true,
      shows: text => text.startsWith('VELDAN Version') && text.split('\n').slice(2).join('')
        .trim() === '',
      keys: [['any key', 'goes on to the main menu (a tap on the screen too)']],
    },
  ];

  const graphics = {
    id: 'graphics', title: 'Pictures', letters: '012345678MODSPWCT',
    keys: [['Esc', 'while a picture is drawn: stops it (the rows made so far are kept)'],
           ['0 … 8', 'at the beep after a picture: a random palette, wilder as the digit ' +
                     'grows'],
           ['M', 'the colour map\'s palette'], ['O', 'the file\'s own palette'],
           ['any other key', 'back to the menu (Enter, say); the palette shown goes into ' +
                             'the file'],
           ['D S P W C M T', 'in the shape menu (G then I): doughnut, sphere, pyramid, waves, ' +
                             `columns, message (${typeIt.toLowerCase()}), test pattern`],
           ['the colour grid', 'any key returns to the menu']],
  };

  const other = {
    id: 'other', title: 'Keys', letters: '',
    keys: [['Enter, Esc, Backspace', 'as on the keyboard; the program says what it waits for'],
           ['text', typeIt]],
  };

  // The screen the program shows: `text` is its text screen, or null in graphics.
  function recognise(text) {
    if (text === null) return graphics;
    return screens.find(screen => screen.shows(text)) ?? other;
  }

  // The key a tap on column `column` of `line` means on `screen`: a single key in
  // brackets, "(C)hange ...", that the screen takes; the tap's own item or nothing.
  function tappedKey(screen, line, column) {
    let found = null;
    for (const match of line.matchAll(/\((\w)\)/g)) {
      if (match.index > column + 2) break;
      found = match[1].toUpperCase();
    }
    if (!found || !screen.letters.includes(found)) return null;
    return column <= line.trimEnd().length + 1 ? found : null;
  }

  return { recognise, tappedKey };
})();
