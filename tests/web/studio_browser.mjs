// What the studio's browser tests share: the site served by the studio's own server, Debian's
// Chromium driven by Playwright, and the page's stereogram once its renders are done.
import { execFileSync, spawn } from 'node:child_process';
import { createRequire } from 'node:module';

import { serveScript, site } from './studio_fixtures.mjs';

const require = createRequire(new URL('../../web/package.json', import.meta.url));
const { chromium } = require('playwright-core');

// {server, address} of the studio's server on a free port.
export function startServer() {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [serveScript, site, '--port', '0'], {
      stdio: ['ignore', 'pipe', 'inherit'],
    });
    server.on('error', reject);
    server.stdout.setEncoding('utf8');
    server.stdout.once('data', (line) => {
      const address = line.match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (address) resolve({ server, address: address[0] });
      else reject(new Error(`the server said: ${line}`));
    });
  });
}

export function launchChromium() {
  const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], {
    encoding: 'utf8',
  }).trim();
  const args = [
    '--disable-gpu',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox'); // root has no sandbox
  return chromium.launch({ executablePath, args, headless: true });
}

export const rendersSoFar = (page) =>
  page.evaluate(() => Number(document.querySelector('#stereogram').dataset.renders || 0));

// The stereogram the page shows, once every render asked for after rendersBefore is done, typing
// included.
export async function shownStereogram(page, rendersBefore, { pixels = true } = {}) {
  await page.waitForFunction((count) => {
    const canvas = document.querySelector('#stereogram');
    return (
      Number(canvas.dataset.renders || 0) > count &&
      !('busy' in canvas.dataset) &&
      !('typing' in document.querySelector('#make').dataset)
    );
  }, rendersBefore);
  if (!pixels) return null;
  return canvasPixels(page, '#stereogram');
}

// {width, height, rgba} of a canvas's own pixels.
export async function canvasPixels(page, selector) {
  const shown = await page.evaluate((selector) => {
    const canvas = document.querySelector(selector);
    const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000)
      text += String.fromCharCode(...data.subarray(i, i + 0x8000));
    return {
      width: canvas.width,
      height: canvas.height,
      base64: btoa(text),
      renders: Number(canvas.dataset.renders),
    };
  }, selector);
  return { ...shown, rgba: Buffer.from(shown.base64, 'base64') };
}
