// The browser build in headless Chromium on a phone's screen (390×844 CSS
// pixels, mobile, touch):
//   1. the autopilot, started with a tap on the start button, wins level 1;
//      the report says so, in window.quellbank.report() and in <pre id="report">,
//      and the canvas shows a picture, not a blank;
//      opened again, the page goes on at the level the win stored;
//   2. a one-finger drag slides the rafts, which keep still without one, and
//      so does an arrow key held down;
//   3. a browser without WebGL2 gets a message in place of the game.
//
// The game pages run with ?fixedstep=1: every game frame is 1/60 s whatever
// the real time, so a slow or busy machine plays the same run, only slower.
// The waits are long enough for such a machine but bounded; a run that stops
// advancing fails at once. A failure prints the end of the page's console.
//
//   node page-test.mjs <build/web folder>
// Needs QB_WEB_TOOLS (the folder with node_modules/puppeteer-core) and
// QB_CHROMIUM (the browser); scripts/web --test sets both. Pictures of the
// finished runs go to build/web-test/.
import {mkdir, writeFile} from 'node:fs/promises';
import path from 'node:path';

import {launchBrowser, openPage, phone} from './browser.mjs';
import {serve} from './serve.mjs';

const folder = process.argv[2];
if (!folder) {
  console.error('usage: node page-test.mjs <folder of the built page>');
  process.exit(2);
}
const pictures = path.join(path.dirname(path.resolve(folder)), 'web-test');
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// However slow the machine, the whole test ends within this.
const wholeTestMilliseconds = 20 * 60 * 1000;
// The autopilot's level 1 takes about 1,800 frames; far more is a run that
// will not finish.
const mostFramesForLevelOne = 20000;
// A run whose frame count stays put this long has stopped.
const stalledMilliseconds = 60000;
// The width of level 1's lane in world units.
const laneWidth = 80;
// The lines of a page's console a failure shows.
const logLines = 60;

class Failure extends Error {}
function check(condition, message) {
  if (!condition) {
    throw new Failure(message);
  }
}

async function canvasRect(page) {
  return page.evaluate(() => {
    const rect = document.getElementById('canvas').getBoundingClientRect();
    return {left: rect.left, top: rect.top, width: rect.width, height: rect.height};
  });
}

// Waits until the game has run count more frames than when it was called.
// The cases count frames rather than milliseconds: on a slow machine the
// fixed-step game runs slower than the clock, but the same in frames.
async function framesPass(page, count) {
  const from = await page.evaluate(() => window.quellbank.frames());
  await page.waitForFunction((until) => window.quellbank.frames() >= until,
    {timeout: stalledMilliseconds, polling: 20}, from + count).catch((error) => {
    throw new Failure(`${count} frames did not pass from frame ${from}: ${error.message}`);
  });
}

// A tap with touch events on the middle of the start button, then the wait
// for the run to begin.
async function tapStart(page) {
  const button = await page.waitForFunction(() => window.quellbank.startButton(),
    {timeout: 60000, polling: 100}).then((handle) => handle.jsonValue(),
    (error) => { throw new Failure(`the start button never showed: ${error.message}`); });
  const canvas = await canvasRect(page);
  await page.touchscreen.tap(canvas.left + button[0] + button[2] / 2,
    canvas.top + button[1] + button[3] / 2);
  await page.waitForFunction(() => window.quellbank.report().entities.gameplay !== null,
    {timeout: 60000, polling: 100}).catch((error) => {
    throw new Failure(`the tap on start began no run: ${error.message}`);
  });
}

// The report once the game finished. Fails when the frames stop advancing,
// when the run goes on far longer than the level takes, or at the deadline.
async function untilFinished(page, mostFrames, deadline) {
  let frames = -1;
  let since = Date.now();
  for (;;) {
    const report = await page.evaluate(() => window.quellbank.report());
    if (report.outcome !== null) {
      return report;
    }
    if (report.frames !== frames) {
      frames = report.frames;
      since = Date.now();
    }
    check(Date.now() - since < stalledMilliseconds,
      `the run stopped advancing at frame ${frames} (no frame for ${stalledMilliseconds / 1000} s)`);
    check(frames <= mostFrames, `the run did not finish within ${mostFrames} frames`);
    check(Date.now() < deadline, `the run did not finish in time (at frame ${frames})`);
    await pause(500);
  }
}

// Decoded by the browser: how many distinct colours the picture has and how
// far its brightness spreads.
async function pictureLook(page, png) {
  return page.evaluate(async (data) => {
    const image = await createImageBitmap(
      await (await fetch(`data:image/png;base64,${data}`)).blob());
    const surface = new OffscreenCanvas(image.width, image.height);
    const draw = surface.getContext('2d');
    draw.drawImage(image, 0, 0);
    const pixels = draw.getImageData(0, 0, image.width, image.height).data;
    const colours = new Set();
    let sum = 0;
    let squares = 0;
    const count = pixels.length / 4;
    for (let i = 0; i < pixels.length; i += 4) {
      colours.add((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]);
      const light = 0.299 * pixels[i] + 0.587 * pixels[i + 1] + 0.114 * pixels[i + 2];
      sum += light;
      squares += light * light;
    }
    const mean = sum / count;
    return {width: image.width, height: image.height, colours: colours.size,
      spread: Math.sqrt(Math.max(0, squares / count - mean * mean))};
  }, png.toString('base64'));
}

// Each case's page, so that a failure can show what its console said.
let opened = null;
async function open(browser, url) {
  opened = null;
  try {
    opened = await openPage(browser, url);
  } catch (error) {
    opened = {log: error.log || []};
    throw error;
  }
  return opened;
}

async function autopilotWinsLevelOne(browser, base) {
  const {page, context, problems} = await open(browser, base + '?autopilot=1&level=1&report=1&fixedstep=1');
  await tapStart(page);
  const started = Date.now();
  const report = await untilFinished(page, mostFramesForLevelOne, Date.now() + 12 * 60 * 1000);
  const playedSeconds = (Date.now() - started) / 1000;
  check(report.page.fixedStep === true, 'the page did not take ?fixedstep=1');
  check(report.outcome === 'win', `the autopilot's run ended in "${report.outcome}", not "win"`);
  check(report.notifications.some((n) => n.name === 'GameStarted' && n.level === 1),
    'the run did not start level 1');
  check(report.errors === 0, `the run logged ${report.errors} errors`);
  // The <pre> is refreshed twice a second and at the finish.
  await page.waitForFunction(() => {
    try {
      return JSON.parse(document.getElementById('report').textContent).outcome === 'win';
    } catch {
      return false;
    }
  }, {timeout: 5000});

  // The report lies over the canvas: the picture is of the canvas alone.
  const canvas = await page.$('#canvas');
  await page.evaluate(() => { document.getElementById('report').style.visibility = 'hidden'; });
  const png = Buffer.from(await canvas.screenshot({type: 'png'}));
  await page.evaluate(() => { document.getElementById('report').style.visibility = ''; });
  await writeFile(path.join(pictures, 'autopilot-level-1.png'), png);
  const look = await pictureLook(page, png);
  check(look.width >= 390 && look.height >= 844, `the canvas is only ${look.width}×${look.height}`);
  check(look.colours > 500 && look.spread > 10,
    `the canvas looks blank (${look.colours} colours, brightness spread ${look.spread.toFixed(1)})`);
  check(problems.length === 0, `the page reported errors: ${problems.join('; ')}`);

  // The win raised the stored level: the page opened again, without ?level,
  // goes on at level 2.
  await page.goto(base + '?fixedstep=1');
  await page.evaluate(() => window.quellbank.ready);
  await page.waitForFunction(() => window.quellbank.firstFrameMilliseconds !== null,
    {timeout: 60000});
  const again = await page.evaluate(() => {
    const report = window.quellbank.report();
    return {level: report.currentLevel, set: report.activePlatformSet};
  });
  check(again.level === 2 && again.set === 2,
    `opened again after the win, the page is at level ${again.level} (platform set ${again.set}), not 2`);
  await context.close();
  // The finish frame, the crowd and the tower are the same on every run of
  // the fixed step.
  return `win at frame ${report.finishFrame} (${playedSeconds.toFixed(1)} s; the crowd at most ${report.crowd.largest}, ` +
    `the tower's rows ${JSON.stringify(report.finale?.rows)}), first frame after ${Math.round(report.page.firstFrameMilliseconds)} ms, ` +
    `${report.page.simulationMillisecondsPerFrame.toFixed(2)} ms of game per frame`;
}

async function dragSlidesRafts(browser, base) {
  const {page, context, problems} = await open(browser, base + '?level=1&fixedstep=1');
  await tapStart(page);
  const rafts = () => page.evaluate(() => window.quellbank.rafts());
  const before = await rafts();
  check(before.length > 0, 'the scene shows no rafts');
  await framesPass(page, 60);
  const untouched = await rafts();
  check(untouched.every((at, i) => at[0] === before[i][0]),
    'the rafts slid sideways with no finger on the screen');

  // One finger, slowly to the right: every move a couple of frames after the
  // last, so that several frames see it move.
  const canvas = await canvasRect(page);
  const y = canvas.top + canvas.height * 0.7;
  const fromX = canvas.left + canvas.width * 0.3;
  await page.touchscreen.touchStart(fromX, y);
  for (let step = 1; step <= 12; ++step) {
    await framesPass(page, 2);
    await page.touchscreen.touchMove(fromX + step * canvas.width * 0.03, y);
  }
  await page.touchscreen.touchEnd();
  await framesPass(page, 10);
  const after = await rafts();
  // The farthest slide between two looks. A raft that leaves the lane comes
  // back a lane's width over on the other side: no look is half a lane apart.
  const farthest = (from, to) => from.map((at, i) => {
    const d = to[i][0] - at[0];
    return d > laneWidth / 2 ? d - laneWidth : d < -laneWidth / 2 ? d + laneWidth : d;
  }).reduce((most, d) => (Math.abs(d) > Math.abs(most) ? d : most), 0);
  const slid = farthest(untouched, after);
  check(Math.abs(slid) > 0.05, `a one-finger drag slid no raft (the most was ${slid} units)`);

  // The right arrow held down steers to the right, as the drag did, for as
  // long as it is held: far more than a single frame's press would.
  await page.keyboard.down('ArrowRight');
  await framesPass(page, 24);
  const held = await rafts();
  await framesPass(page, 24);
  const longer = await rafts();
  await page.keyboard.up('ArrowRight');
  // After the key comes up the slide fades out, then the rafts keep still.
  let released = await rafts();
  let still = false;
  for (let looks = 0; !still && looks < 30; ++looks) {
    await framesPass(page, 20);
    const now = await rafts();
    still = Math.abs(farthest(released, now)) < 1e-4;
    released = now;
  }
  const first = farthest(after, held);
  const second = farthest(held, longer);
  check(Math.sign(first) === Math.sign(slid) && Math.abs(first) > 0.05,
    `the held right arrow slid no raft the drag's way (${first} units, the drag ${slid})`);
  check(Math.sign(second) === Math.sign(slid) && Math.abs(second) > 0.05,
    `the right arrow still held slid the rafts no further (${second} units): it was taken as a single press`);
  check(still, 'the rafts went on sliding for 600 frames after the arrow came up: the key was never let go of');
  check(problems.length === 0, `the page reported errors: ${problems.join('; ')}`);
  await context.close();
  return `a raft slid ${slid.toFixed(2)} units with a finger, ` +
    `${(first + second).toFixed(2)} with the right arrow held`;
}

// A browser without WebGL2 gets the page's message instead of the game.
async function withoutWebGlThePageSaysSo(_, base) {
  const plain = await launchBrowser(['--disable-3d-apis']);
  try {
    const page = await plain.newPage();
    await page.setViewport(phone);
    await page.goto(base);
    const failed = await page.evaluate(() => window.quellbank.ready.then(() => null, (e) => e.message));
    check(failed !== null && failed.includes('WebGL2'), `the page's promise gave "${failed}"`);
    const shown = await page.evaluate(() => {
      const problem = document.getElementById('problem');
      return {visible: !problem.hidden && problem.getBoundingClientRect().height > 0,
        text: problem.textContent,
        loading: getComputedStyle(document.getElementById('loading')).display};
    });
    check(shown.visible && shown.text.includes('WebGL2'), `the page shows "${shown.text}"`);
    check(shown.loading === 'none', 'the loading bar is still shown');
    return 'the message is shown';
  } finally {
    await plain.close();
  }
}

const cases = [
  ['the autopilot wins level 1 and the next visit goes on at level 2', autopilotWinsLevelOne],
  ['a one-finger drag and a held arrow key slide the rafts', dragSlidesRafts],
  ['without WebGL2 the page says so', withoutWebGlThePageSaysSo],
];

await mkdir(pictures, {recursive: true});
const server = await serve(folder, 0);
const base = `http://127.0.0.1:${server.address().port}/`;
const browser = await launchBrowser();
let failed = 0;
const began = Date.now();
setTimeout(() => {
  console.log(`FAIL  the browser test did not end within ${wholeTestMilliseconds / 60000} minutes`);
  process.exit(1);
}, wholeTestMilliseconds).unref();
try {
  for (const [name, run] of cases) {
    const start = Date.now();
    try {
      const detail = await run(browser, base);
      console.log(`ok    ${name} (${((Date.now() - start) / 1000).toFixed(1)} s): ${detail}`);
    } catch (error) {
      ++failed;
      console.log(`FAIL  ${name} (${((Date.now() - start) / 1000).toFixed(1)} s): ${error.message}`);
      const log = opened?.log || [];
      if (log.length > 0) {
        console.log(`      the page's console (its last ${Math.min(log.length, logLines)} of ${log.length} lines):`);
        for (const line of log.slice(-logLines)) {
          console.log(`      ${line}`);
        }
      }
    } finally {
      await opened?.context?.close().catch(() => {});
      opened = null;
    }
  }
} finally {
  await browser.close();
  server.close();
}
console.log(`the browser test took ${((Date.now() - began) / 1000).toFixed(1)} s`);
console.log(`web: ${cases.length - failed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
