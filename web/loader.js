// The page's loader: chooses the threaded program when the page is
// cross-origin isolated (shared memory is allowed) and the one-thread
// program otherwise, turns the address's parameters into the command line,
// shows the walk's line over the canvas ("click to walk" while it waits),
// saves screenshots as downloads, and opens demos and levels dropped on the
// page or picked with the file picker (Ctrl+O): a level at once, a demo by
// starting the page anew.
(function () {
  'use strict';
  var params = new URLSearchParams(location.search);
  var line = document.getElementById('line');
  var canvas = document.getElementById('canvas');

  // Parameters that are command-line options with a value.
  var valued = { mode: '--mode', threads: '--threads', window: '--window', 'fps-limit': '--fps-limit',
                 play: '--play', timedemo: '--timedemo', level: '--level' };
  var args = [];
  params.forEach(function (value, name) {
    if (!(name in valued)) return;
    if ((name === 'play' || name === 'timedemo') && value.indexOf('/') < 0) value = 'demos/' + value;
    args.push(valued[name], value);
  });
  if (params.has('no-config')) args.push('--no-config');

  var isolated = self.crossOriginIsolated === true && typeof SharedArrayBuffer !== 'undefined';
  var threaded = isolated && params.get('build') !== 'one';
  // Workers made before the program starts: the threads asked for, or as
  // many as the frame pool takes by default (the processors, at most 8),
  // and one for the screenshot writer.
  var threads = Math.max(parseInt(params.get('threads'), 10) || 0, Math.min(navigator.hardwareConcurrency || 4, 8));

  // What the page did, for whoever watches it (the browser tests among them).
  var state = window.vantorelPage = {
    build: threaded ? 'threads' : 'one',
    arguments: args,
    started: performance.now(),
    firstFrame: 0,
    frames: 0,
    passes: 0,
    paused: false,
    ended: null,
    out: [],
    err: [],
    downloads: []
  };

  function show(text) {
    line.textContent = text;
    line.hidden = text === '';
  }

  function download(blob, name) {
    var link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
    state.downloads.push(name);
  }

  // The program hands over a plain PNG; the browser's own encoder
  // compresses it (decoded onto a canvas, encoded by toBlob).
  function savePicture(png, name) {
    var plain = new Blob([png], { type: 'image/png' });
    if (typeof createImageBitmap !== 'function') return download(plain, name);
    createImageBitmap(plain).then(function (bitmap) {
      var picture = document.createElement('canvas');
      picture.width = bitmap.width;
      picture.height = bitmap.height;
      picture.getContext('2d').drawImage(bitmap, 0, 0);
      picture.toBlob(function (blob) { download(blob || plain, name); }, 'image/png');
    }, function () { download(plain, name); });
  }

  // Starts the program again with other arguments (a file the user opened).
  function restartWith(extra) {
    var next = new URLSearchParams(location.search);
    Object.keys(extra).forEach(function (name) { next.set(name, extra[name]); });
    location.search = next.toString();
  }

  // A demo file the user hands to the page is kept for the next start of
  // the page (session storage) and played from there; a level file is put
  // into the walk at once.
  function openFile(file) {
    file.arrayBuffer().then(function (bytes) {
      // A level goes to the walk under way, as a level dropped on its window.
      if (/\.level$/i.test(file.name) && window.Module && Module.calledRun) {
        FS.mkdirTree('/dropped');
        FS.writeFile('/dropped/' + file.name, new Uint8Array(bytes));
        Module.ccall('vantorelDropFile', null, ['string'], ['/dropped/' + file.name]);
        return;
      }
      var text = Array.prototype.map.call(new Uint8Array(bytes), function (b) {
        return String.fromCharCode(b);
      }).join('');
      sessionStorage.setItem('vantorel.file', JSON.stringify({ name: file.name, bytes: btoa(text) }));
      restartWith({ play: '/user/' + file.name });
    });
  }
  document.addEventListener('dragover', function (event) { event.preventDefault(); });
  document.addEventListener('drop', function (event) {
    event.preventDefault();
    if (event.dataTransfer.files.length > 0) openFile(event.dataTransfer.files[0]);
  });
  var picker = document.getElementById('open');
  picker.addEventListener('change', function () { if (picker.files.length > 0) openFile(picker.files[0]); });

  window.Module = {
    arguments: args,
    canvas: canvas,
    poolSize: threads + 1,
    print: function (text) { state.out.push(text); console.log(text); },
    printErr: function (text) {
      state.err.push(text);
      console.warn(text);
      // A screenshot the program wrote into its memory file system goes to
      // the browser as a download, and out of that memory.
      var saved = /^vantorel: screenshot saved to (\/downloads\/.*\.png)$/.exec(text);
      if (saved) {
        var bytes = FS.readFile(saved[1]);
        FS.unlink(saved[1]);
        savePicture(bytes, saved[1].substring(saved[1].lastIndexOf('/') + 1));
      }
      // A refused start says why in the line, as the desktop says it on stderr.
      if (state.frames === 0) show(text);
    },
    preRun: [function () {
      var kept = sessionStorage.getItem('vantorel.file');
      if (kept === null) return;
      var file = JSON.parse(kept);
      var text = atob(file.bytes);
      var bytes = new Uint8Array(text.length);
      for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
      FS.mkdirTree('/user');
      FS.writeFile('/user/' + file.name, bytes);
    }],
    onRuntimeInitialized: function () { show(''); },
    framePassed: function () { state.passes++; },
    framePresented: function () {
      if (state.frames++ === 0) state.firstFrame = performance.now() - state.started;
    },
    walkPaused: function (paused) {
      state.paused = paused;
      show(paused ? 'click to walk' : '');
    },
    walkEnded: function (status) {
      state.ended = status;
      show('click to walk');
      canvas.addEventListener('click', function again() {
        canvas.removeEventListener('click', again);
        state.ended = null;
        show('');
        Module._vantorelRestartWalk();
      });
    },
    walkError: function (text) { state.err.push(text); show(text); }
  };
  window.addEventListener('keydown', function (event) {
    if (event.code === 'KeyO' && event.ctrlKey) { event.preventDefault(); picker.click(); }
  }, true);
  canvas.focus();

  var script = document.createElement('script');
  script.src = threaded ? 'vantorel-threads.js' : 'vantorel-one.js';
  document.body.appendChild(script);
})();
