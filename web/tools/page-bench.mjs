// Times the game's frames in headless Chromium: the page's bench run
// (?bench=1, the desktop's headless autopilot run) of a level, to the game's
// finish. Prints one JSON line: {"frames", "outcome", "simulationMillisecondsPerFrame",
// "firstFrameSimulationMilliseconds"}, the mean over the frames after the
// first, which loads the level (the native side leaves it out the same way).
//
//   node page-bench.mjs <build/web folder> <level>
import {launchBrowser, openPage} from './browser.mjs';
import {serve} from './serve.mjs';

const [folder, level = '2'] = process.argv.slice(2);
if (!folder) {
  console.error('usage: node page-bench.mjs <folder of the built page> [level]');
  process.exit(2);
}
const server = await serve(folder, 0);
// The whole game compiled by V8's optimising compiler before it starts: a
// page played for a while runs that code, while a run of a few seconds would
// otherwise spend much of its time in the baseline compiler's.
const browser = await launchBrowser(['--js-flags=--no-liftoff --no-wasm-lazy-compilation']);
try {
  const base = `http://127.0.0.1:${server.address().port}/`;
  const {page, problems} = await openPage(browser, `${base}?bench=1&level=${encodeURIComponent(level)}`);
  const handle = await page.waitForFunction(() => {
    const report = window.quellbank.report();
    return report.page.toFinish !== null ? report : null;
  }, {timeout: 600000, polling: 250});
  const report = await handle.jsonValue();
  if (problems.length > 0) {
    throw new Error(`the page reported errors: ${problems.join('; ')}`);
  }
  console.log(JSON.stringify({
    frames: report.page.toFinish.frames,
    outcome: report.outcome,
    simulationMillisecondsPerFrame: report.page.toFinish.simulationMillisecondsPerLaterFrame,
    firstFrameSimulationMilliseconds: report.page.toFinish.firstFrameSimulationMilliseconds,
  }));
} finally {
  await browser.close();
  server.close();
}
