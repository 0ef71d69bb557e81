// The page around the game: it checks for WebGL2, downloads the game with a
// progress bar, sizes the canvas to the screen at the device pixel ratio,
// passes the URL's options to the game and shows its report on request.
//
//   ?level=N       start at level N (stored, so later visits go on from there)
//   ?autopilot=1   after the tap on start the game plays itself
//   ?seed=S        the seed of the game's random source
//   ?report=1      the run's report, as JSON, in <pre id="report">
//   ?fixedstep=1   the game advances 1/60 s a frame whatever the real time, so
//                  a run plays out the same on a slow machine (the browser test)
//   ?bench=1       the headless run of the desktop game, timed (see WebMain.cpp)
//
// window.quellbank.report() gives the same report to scripts that drive the
// page; .rafts() and .startButton() say where the rafts and the start button are.
(function () {
  'use strict';

  const params = new URLSearchParams(window.location.search);
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const fill = loading.querySelector('.fill');
  const status = loading.querySelector('.status');
  const problem = document.getElementById('problem');
  const reportView = document.getElementById('report');

  let game = null;
  let stopped = false;

  function call(name, fallback) {
    if (!game) {
      return fallback;
    }
    return JSON.parse(game.UTF8ToString(game['_qb_' + name]()));
  }

  const api = {
    // Resolves once the game runs; rejects when it cannot.
    ready: null,
    // The run's report (the keys of the desktop game's --report), or null
    // before the game runs.
    report: () => call('report', null),
    // How many game frames have run: 0 before the game runs.
    frames: () => call('frames', 0),
    // The rafts' positions in world units: [[x, y, z], ...].
    rafts: () => call('rafts', []),
    // The start button on the canvas in CSS pixels, [left, top, width,
    // height], or null while it is not shown.
    startButton: () => call('start_button', null),
    // When the first frame was drawn, in milliseconds since the page began
    // to load; null before.
    firstFrameMilliseconds: null,
  };
  window.quellbank = api;

  function showProblem(text) {
    stopped = true;
    loading.classList.add('done');
    canvas.hidden = true;
    problem.textContent = text;
    problem.hidden = false;
  }

  function showReport() {
    if (reportView.hidden || !game) {
      return;
    }
    reportView.textContent = JSON.stringify(api.report(), null, 2);
  }

  // What the game calls on the page.
  window.quellbankPage = {
    problem: showProblem,
    finished: showReport,
    firstFrame: () => {
      api.firstFrameMilliseconds = performance.now();
      loading.classList.add('done');
    },
  };

  function probeWebGl2() {
    const probe = document.createElement('canvas').getContext('webgl2');
    if (!probe) {
      return false;
    }
    const lose = probe.getExtension('WEBGL_lose_context');
    if (lose) {
      lose.loseContext();
    }
    return true;
  }

  // The drawing buffer follows the canvas's size on the screen at the
  // device pixel ratio, so a phone draws every pixel it has.
  function fitCanvas() {
    const rect = canvas.getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    const width = Math.max(1, Math.round(rect.width * ratio));
    const height = Math.max(1, Math.round(rect.height * ratio));
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
  }

  function watchSize() {
    fitCanvas();
    window.addEventListener('resize', fitCanvas);
    window.addEventListener('orientationchange', fitCanvas);
    if (window.visualViewport) {
      window.visualViewport.addEventListener('resize', fitCanvas);
    }
    // A page dragged to a screen of another density.
    const watchRatio = () => {
      const query = window.matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`);
      query.addEventListener('change', () => {
        fitCanvas();
        watchRatio();
      }, {once: true});
    };
    watchRatio();
  }

  function gameArguments() {
    const args = [];
    const level = params.get('level');
    if (level !== null) {
      args.push('--level', level);
    }
    const seed = params.get('seed');
    if (seed !== null) {
      args.push('--seed', seed);
    }
    const on = (name) => ['1', 'true', 'yes', 'on'].includes((params.get(name) || '').toLowerCase());
    if (on('autopilot')) {
      args.push('--autopilot');
    }
    if (on('bench')) {
      args.push('--bench');
    }
    if (on('fixedstep')) {
      args.push('--fixed-step');
    }
    return args;
  }

  function loadScript(src) {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = src;
      script.onload = resolve;
      script.onerror = () => reject(new Error(`${src} could not be loaded`));
      document.head.appendChild(script);
    });
  }

  // Downloads the files side by side and moves the bar with the bytes that
  // have arrived.
  async function downloadAll(urls) {
    const loaded = urls.map(() => 0);
    const totals = urls.map(() => 0);
    const show = () => {
      const total = totals.reduce((a, b) => a + b, 0);
      const done = loaded.reduce((a, b) => a + b, 0);
      const percent = total > 0 ? Math.min(100, Math.floor((done * 100) / total)) : 0;
      fill.style.width = `${percent}%`;
      loading.setAttribute('aria-valuenow', String(percent));
      status.textContent = `Loading… ${(done / 1048576).toFixed(1)} MB` +
        (total > 0 ? ` of ${(total / 1048576).toFixed(1)} MB` : '');
    };
    return Promise.all(urls.map(async (url, i) => {
      const response = await fetch(url);
      if (!response.ok) {
        throw new Error(`${url} could not be downloaded (${response.status} ${response.statusText})`);
      }
      totals[i] = Number(response.headers.get('Content-Length')) || 0;
      if (!response.body) {
        const whole = await response.arrayBuffer();
        loaded[i] = whole.byteLength;
        show();
        return whole;
      }
      const reader = response.body.getReader();
      const parts = [];
      for (;;) {
        const {done, value} = await reader.read();
        if (done) {
          break;
        }
        parts.push(value);
        loaded[i] += value.byteLength;
        totals[i] = Math.max(totals[i], loaded[i]);
        show();
      }
      const whole = new Uint8Array(loaded[i]);
      let at = 0;
      for (const part of parts) {
        whole.set(part, at);
        at += part.byteLength;
      }
      return whole.buffer;
    }));
  }

  async function start() {
    if (!probeWebGl2()) {
      throw new Error('Quellbank draws with WebGL2, which this browser does not offer ' +
        'or has switched off. Try a current Chrome, Firefox, Edge or Safari, ' +
        'with hardware acceleration on.');
    }
    if (params.get('report') === '1') {
      reportView.hidden = false;
      setInterval(showReport, 500);
    }
    watchSize();
    await loadScript('quellbank.js');
    const [wasm, data] = await downloadAll(['quellbank.wasm', 'quellbank.data']);
    status.textContent = 'Starting…';
    game = await window.QuellbankModule({
      arguments: gameArguments(),
      canvas,
      wasmBinary: wasm,
      getPreloadedPackage: () => data,
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      onAbort: (what) => showProblem(`The game stopped: ${what}`),
    });
    if (stopped) {
      throw new Error(problem.textContent);
    }
    window.addEventListener('pagehide', () => game._qb_keep_storage());
    canvas.focus();
    return api;
  }

  api.ready = start().catch((error) => {
    if (!stopped) {
      showProblem(error.message || String(error));
    }
    throw error;
  });
  // A page without a driver still reports the problem on screen.
  api.ready.catch(() => {});
})();
