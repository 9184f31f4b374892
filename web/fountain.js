// The page's side of the program's window system (see web_platform.cpp):
// the canvas, message boxes, full screen, and the end of the program.
'use strict';

var FountainPage = (function () {
  var screen = document.getElementById('screen');
  var notice = document.getElementById('notice');
  var current = null; // the window's canvas
  var fullscreenPending = false;
  var cursorVisible = true; // the program may hide it before it has a window

  function say(text) {
    notice.textContent = text;
  }

  // Full screen needs a user gesture: ask now (an answer to a box is one),
  // and when the browser refuses, on the next key press.
  function enterFullscreen() {
    if (!current || !current.requestFullscreen) {
      say('This browser cannot show the fountain full screen.');
      return;
    }
    var canvas = current;
    canvas.requestFullscreen().then(function () {
      fullscreenPending = false;
      say('');
    }, function () {
      if (canvas !== current) return;
      fullscreenPending = true;
      say('Press any key to go full screen.');
    });
  }

  window.addEventListener('keydown', function () {
    if (fullscreenPending && !document.querySelector('.box-shade')) {
      fullscreenPending = false;
      enterFullscreen();
    }
  }, true);

  if (!document.createElement('canvas').getContext('webgl')) {
    document.getElementById('nowebgl').hidden = false;
  }
  document.getElementById('again').addEventListener('click', function () {
    location.reload();
  });

  return {
    makeCanvas: function (title, width, height, fullscreen) {
      var canvas = document.createElement('canvas');
      canvas.width = width;
      canvas.height = height;
      canvas.id = 'canvas';
      canvas.style.visibility = 'hidden';
      canvas.style.cursor = cursorVisible ? '' : 'none';
      screen.replaceChildren(canvas);
      current = canvas;
      document.title = title;
      fullscreenPending = false;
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
      if (document.fullscreenElement) document.exitFullscreen().catch(function () {});
      say('');
    },
    cursor: function (visible) {
      cursorVisible = visible;
      if (current) current.style.cursor = visible ? '' : 'none';
    },
    // For tests: every message the program takes from the queue, in order.
    note: function (message, wParam) {
      if (window.fountainMessages) window.fountainMessages.push([message, wParam]);
    },
    // A modal box; resolves to the button's Win32 id: IDOK 1, IDYES 6, IDNO 7.
    messageBox: function (caption, text, yesNo, icon) {
      return new Promise(function (resolve) {
        var shade = document.createElement('div');
        shade.className = 'box-shade';
        var box = document.createElement('div');
        box.className = 'box';
        box.setAttribute('role', 'alertdialog');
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
        document.body.appendChild(shade);
        buttons.firstChild.focus();

        // The box takes the keyboard while it is up, as a modal box does.
        function onKey(e) {
          e.stopPropagation();
          e.preventDefault();
          if (e.type !== 'keydown') return;
          var k = e.key.toLowerCase();
          if (k === 'enter') answer(yesNo ? 6 : 1);
          else if (k === 'escape') answer(yesNo ? 7 : 1);
          else if (yesNo && k === 'y') answer(6);
          else if (yesNo && k === 'n') answer(7);
        }
        window.addEventListener('keydown', onKey, true);
        window.addEventListener('keyup', onKey, true);
        function answer(id) {
          window.removeEventListener('keydown', onKey, true);
          // The key that answered comes up after the box is gone: that
          // release is the box's too.
          setTimeout(function () { window.removeEventListener('keyup', onKey, true); }, 250);
          shade.remove();
          resolve(id);
        }
      });
    },
    ended: function (status) {
      document.getElementById('ended-text').textContent =
        'The program ended with status ' + status + '.';
      document.getElementById('ended').hidden = false;
      window.fountainStatus = status;
      if (document.fullscreenElement) document.exitFullscreen().catch(function () {});
    },
  };
})();

var Module = {
  print: function (text) { console.log(text); },
  printErr: function (text) { console.warn(text); },
};
