// The page's side of the program's window system (see web_platform.cpp):
// the canvas, message boxes, full screen, the on-screen keys of a touch
// screen, and the start and end of the program.
'use strict';

var FountainPage = (function () {
  var screen = document.getElementById('screen');
  // What goes full screen: the fountain, with the pad where there is one.
  var stage = document.getElementById('stage') || screen;
  var notice = document.getElementById('notice');
  var current = null; // the window's canvas
  var fullscreenPending = false;
  var cursorVisible = true; // the program may hide it before it has a window
  var stopped = false; // a message that must stay (file://, an abort)

  function say(text) {
    if (!stopped) notice.textContent = text;
  }
  function stop(text) {
    say(text);
    stopped = true;
  }

  // Full screen as the browser grants it, or the whole viewport where it
  // has no element full screen (below).
  function isFullscreen() {
    return document.fullscreenElement === stage || stage.classList.contains('fills-viewport');
  }

  // The cursor is hidden only over a canvas that is really full screen.
  function applyCursor() {
    if (!current) return;
    var hide = !cursorVisible && isFullscreen();
    current.style.cursor = hide ? 'none' : '';
  }

  // An iPhone's browser puts no element but a video full screen: there the
  // stage takes the whole viewport instead, the pad with it, with nothing
  // over it, until the program leaves full screen.
  function fillViewport(on) {
    stage.classList.toggle('fills-viewport', on);
    applyCursor();
  }

  if (location.protocol === 'file:') {
    stop('This page has to come from a web server: opened as a file, the browser ' +
         'will not load the program. Serve this folder (make web-run does) and ' +
         'open its address.');
  }

  // A touch screen has no keypad: a pad of the program's keys (the program
  // lists them, addKey below; the page shows it on a touch screen), each
  // held for as long as it is touched, through the same path as the
  // keyboard.
  var pad = document.getElementById('pad'); // none on the benchmark's page
  function key(down, vk) {
    if (Module._WebPageKey) Module._WebPageKey(down ? 1 : 0, vk);
  }
  function addKey(vk, does, name) {
    if (!pad) return;
    var b = document.createElement('button');
    b.type = 'button';
    b.dataset.vk = vk;
    b.append(does);
    var small = document.createElement('small');
    small.textContent = name;
    b.appendChild(small);
    var held = false;
    function press(e) {
      e.preventDefault();
      if (held) return;
      held = true;
      b.classList.add('held');
      key(true, vk);
    }
    function release(e) {
      e.preventDefault();
      if (!held) return;
      held = false;
      b.classList.remove('held');
      key(false, vk);
    }
    b.addEventListener('touchstart', press);
    b.addEventListener('touchend', release);
    b.addEventListener('touchcancel', release);
    b.addEventListener('mousedown', press);
    b.addEventListener('mouseup', release);
    b.addEventListener('mouseleave', release);
    pad.appendChild(b);
  }

  // Full screen needs a user gesture: ask now (an answer to a box is one),
  // and when the browser refuses, on the next key or tap. The stage goes
  // full screen, so that a touch screen keeps its keys there.
  function enterFullscreen() {
    if (!current) return;
    if (!stage.requestFullscreen) {
      fillViewport(true);
      say('');
      return;
    }
    var canvas = current;
    stage.requestFullscreen().then(function () {
      fullscreenPending = false;
      say('');
    }, function () {
      if (canvas !== current) return;
      fullscreenPending = true;
      say('Tap or press a key to go full screen.');
    });
  }

  // The events that let a page go full screen: a key, a click, the end of
  // a touch.
  ['keydown', 'mousedown', 'pointerup', 'touchend'].forEach(function (type) {
    window.addEventListener(type, function () {
      if (fullscreenPending && !document.querySelector('.box-shade')) {
        fullscreenPending = false;
        enterFullscreen();
      }
    }, true);
  });

  // Without WebGL nothing can be drawn: the page says so at once, and the
  // program is not started (Module.noInitialRun), so that nothing is
  // asked and nothing offered that cannot work.
  var hasWebGL = !!document.createElement('canvas').getContext('webgl');
  if (!hasWebGL) {
    document.getElementById('nowebgl').hidden = false;
    say('');
    document.documentElement.classList.add('no-webgl');
  }
  document.getElementById('again').addEventListener('click', function () {
    location.reload();
  });
  // Back or Forward to a page the browser kept (its back/forward cache)
  // would show the program as it was left, ended when the page was left:
  // it starts again, as on a reload.
  window.addEventListener('pageshow', function (e) {
    if (e.persisted) location.reload();
  });

  return {
    hasWebGL: hasWebGL,
    addKey: addKey,
    makeCanvas: function (title, width, height, fullscreen) {
      var canvas = document.createElement('canvas');
      canvas.width = width;
      canvas.height = height;
      canvas.id = 'canvas';
      canvas.style.visibility = 'hidden';
      var old = screen.querySelector('canvas');
      if (old) old.remove();
      screen.prepend(canvas);
      current = canvas;
      document.title = title;
      fullscreenPending = false;
      applyCursor();
      say('');
      if (fullscreen) enterFullscreen();
    },
    dropCanvas: function () {
      if (current) current.remove();
      current = null;
      fullscreenPending = false;
    },
    show: function () {
      if (current) current.style.visibility = 'visible';
    },
    canvas: function () {
      return current;
    },
    leaveFullscreen: function () {
      fullscreenPending = false;
      fillViewport(false);
      if (document.fullscreenElement) document.exitFullscreen().catch(function () {});
      say('');
    },
    cursor: function (visible) {
      cursorVisible = visible;
      applyCursor();
    },
    fullscreenChanged: function () {
      applyCursor();
    },
    stop: stop,
    // For tests: every message the program takes from the queue, in order.
    note: function (message, wParam) {
      if (window.fountainMessages) window.fountainMessages.push([message, wParam]);
    },
    // A modal box; resolves to the button's Win32 id: IDOK 1, IDYES 6, IDNO 7.
    messageBox: function (caption, text, yesNo, icon) {
      say('');
      return new Promise(function (resolve) {
        var shade = document.createElement('div');
        shade.className = 'box-shade';
        var box = document.createElement('div');
        box.className = 'box';
        box.setAttribute('role', 'alertdialog');
        box.setAttribute('aria-modal', 'true');
        box.setAttribute('aria-label', caption);
        var head = document.createElement('div');
        head.className = 'caption';
        head.textContent = caption;
        var body = document.createElement('div');
        body.className = 'text';
        body.textContent = text;
        var buttons = document.createElement('div');
        buttons.className = 'buttons';
        var choices = yesNo ? [['Yes', 6], ['No', 7]] : [['OK', 1]];
        choices.forEach(function (choice) {
          var b = document.createElement('button');
          b.textContent = choice[0];
          b.dataset.id = choice[1];
          b.addEventListener('click', function () { answer(choice[1]); });
          buttons.appendChild(b);
        });
        box.append(head, body, buttons);
        shade.appendChild(box);
        // The page behind is out of reach while the box is up, as behind
        // a system's modal box: no focus, no tap (the on-screen keys).
        var behind = Array.prototype.filter.call(document.body.children,
          function (el) { return !el.inert; });
        behind.forEach(function (el) { el.inert = true; });
        document.body.appendChild(shade);
        buttons.firstChild.focus();

        // While the box is up the program sees no key, as behind a modal
        // box; of the browser's, only the keys that answer the box are
        // taken (Return, Escape, and Y and N for a question) and Tab, which
        // goes round the box's buttons: reload, find and the rest stay the
        // browser's.
        var answeredBy = null; // the code of the key that answered
        function answerFor(e) {
          if (e.ctrlKey || e.altKey || e.metaKey) return 0;
          var k = e.key.toLowerCase();
          if (k === 'enter') return yesNo ? 6 : 1;
          if (k === 'escape') return yesNo ? 7 : 1;
          if (yesNo && k === 'y') return 6;
          if (yesNo && k === 'n') return 7;
          return 0;
        }
        function onKey(e) {
          e.stopPropagation();
          if (e.key === 'Tab' && !e.ctrlKey && !e.altKey && !e.metaKey) {
            e.preventDefault();
            if (e.type !== 'keydown') return;
            var all = Array.prototype.slice.call(buttons.children);
            var at = all.indexOf(document.activeElement);
            var step = e.shiftKey ? all.length - 1 : 1;
            all[at < 0 ? 0 : (at + step) % all.length].focus();
            return;
          }
          var id = answerFor(e);
          if (!id) return;
          e.preventDefault();
          if (e.type !== 'keydown') return;
          answeredBy = e.code;
          answer(id);
        }
        // The key that answered comes up after the box is gone, however
        // long it is held: that release, and the key's repeats until then,
        // are the box's too, and no other key's. A new press of it, or the
        // page losing the keyboard (the release then goes elsewhere), ends
        // the wait.
        function onAnswerUp(e) {
          if (e.code !== answeredBy) return;
          e.stopPropagation();
          e.preventDefault();
          endAnswerWait();
        }
        function onAnswerDown(e) {
          if (e.code !== answeredBy) return;
          if (!e.repeat) {
            endAnswerWait();
            return;
          }
          e.stopPropagation();
          e.preventDefault();
        }
        function endAnswerWait() {
          window.removeEventListener('keyup', onAnswerUp, true);
          window.removeEventListener('keydown', onAnswerDown, true);
          window.removeEventListener('blur', endAnswerWait);
        }
        window.addEventListener('keydown', onKey, true);
        window.addEventListener('keyup', onKey, true);
        function answer(id) {
          window.removeEventListener('keydown', onKey, true);
          window.removeEventListener('keyup', onKey, true);
          if (answeredBy) {
            window.addEventListener('keyup', onAnswerUp, true);
            window.addEventListener('keydown', onAnswerDown, true);
            window.addEventListener('blur', endAnswerWait);
          }
          shade.remove();
          behind.forEach(function (el) { el.inert = false; });
          resolve(id);
        }
      });
    },
    ended: function (status) {
      document.getElementById('ended-status').textContent = 'Exit status ' + status + '.';
      document.getElementById('ended').hidden = false;
      // The keys have no program left to steer.
      if (pad) pad.querySelectorAll('button').forEach(function (b) { b.disabled = true; });
      say('');
      window.fountainStatus = status;
      if (document.fullscreenElement) document.exitFullscreen().catch(function () {});
    },
  };
})();

var Module = {
  noInitialRun: !FountainPage.hasWebGL,
  onRuntimeInitialized: function () {
    if (!FountainPage.hasWebGL) window.fountainNotStarted = true;
  },
  print: function (text) { console.log(text); },
  printErr: function (text) { console.warn(text); },
  onAbort: function (what) {
    FountainPage.stop('The program stopped on an error and cannot go on (' + what +
                         '). Reload the page to start again.');
  },
};
