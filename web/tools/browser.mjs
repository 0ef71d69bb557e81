// Headless Chromium for the page's test and bench: Debian's chromium driven
// by puppeteer-core (QB_CHROMIUM, QB_WEB_TOOLS; scripts/web sets both), with
// SwiftShader's software WebGL2 so that no GPU is needed.
import {createRequire} from 'node:module';
import path from 'node:path';

const require = createRequire(path.join(path.resolve(process.env.QB_WEB_TOOLS || '.'), 'package.json'));
const puppeteer = require('puppeteer-core');

export const phone = {width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true};

// extraArgs: more of Chromium's switches.
export async function launchBrowser(extraArgs = []) {
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding', ...extraArgs];
  // Chromium's sandbox refuses to run as root; the page is ours and local.
  if (process.getuid && process.getuid() === 0) {
    args.push('--no-sandbox');
  }
  return puppeteer.launch({executablePath: process.env.QB_CHROMIUM || 'chromium', headless: true, args});
}

// A fresh profile (nothing stored by an earlier page) on a phone's screen,
// with the page loaded and its first frame drawn. problems collects what the
// page reported as errors; log everything it wrote to its console, for a
// failure to show. An opening that fails says so with the page's console.
export async function openPage(browser, url, {timeout = 120000} = {}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const problems = [];
  const log = [];
  page.on('pageerror', (error) => {
    problems.push(error.message);
    log.push(`[page error] ${error.message}`);
  });
  page.on('console', (message) => {
    if (message.type() === 'error') {
      problems.push(message.text());
    }
    log.push(`[${message.type()}] ${message.text()}`);
  });
  page.on('requestfailed', (request) => {
    log.push(`[request failed] ${request.url()}: ${request.failure()?.errorText}`);
  });
  try {
    await page.setViewport(phone);
    await page.goto(url, {timeout});
    await page.evaluate(() => window.quellbank.ready);
    await page.waitForFunction(() => window.quellbank.firstFrameMilliseconds !== null, {timeout});
  } catch (error) {
    await context.close().catch(() => {});
    const opening = new Error(`${url} did not open to its first frame: ${error.message}`);
    opening.log = log;
    throw opening;
  }
  return {page, context, problems, log};
}
