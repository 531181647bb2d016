// A phone in headless Chromium: the page served from build-web/ on a local
// port, a fresh browser profile, and a finger (touch events through the
// DevTools protocol). The game publishes its state on window.hexland; the
// finger finds targets there, as a player finds them on the screen.

import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import puppeteer from 'puppeteer-core';

export const kPhone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const kUserAgent = 'Mozilla/5.0 (Linux; Android 13; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) Mobile Safari/537.36';
const kTypes = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };

// Serves the files of `root` on 127.0.0.1 (a free port); resolves to { url, close }.
export function serve(root) {
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    const file = join(root, path);
    if (!file.startsWith(root) || !statSync(file, { throwIfNoEntry: false })?.isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': kTypes[extname(file)] ?? 'application/octet-stream', 'Cache-Control': 'no-store' });
    response.end(readFileSync(file));
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({ url: `http://127.0.0.1:${server.address().port}/hexland.html`, close: () => server.close() });
    });
  });
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A browser profile that outlives one browser (a restart keeps its storage).
export function newProfile() {
  const dir = mkdtempSync(join(tmpdir(), 'hexland-phone-'));
  return { dir, remove: () => rmSync(dir, { recursive: true, force: true }) };
}

export async function launch(profile) {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: 'new',
    userDataDir: profile.dir,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run',
           '--no-default-browser-check', '--autoplay-policy=document-user-activation-required', '--mute-audio'],
  });
}

export class Phone {
  constructor(page) {
    this.page = page;
    this.console = [];
    page.on('console', (message) => this.console.push(message.text()));
    page.on('pageerror', (error) => this.console.push('pageerror: ' + error.message));
  }

  static async open(browser, url, viewport = kPhone) {
    const page = await browser.newPage();
    const phone = new Phone(page);
    await page.setUserAgent(kUserAgent);
    await page.setViewport(viewport);
    phone.cdp = await page.createCDPSession();
    await page.goto(url, { waitUntil: 'load' });
    return phone;
  }

  // Resolves once the console has a line matching `pattern` (no evaluate: that
  // would count as the player touching the page).
  async consoleLine(pattern, timeout = 60000) {
    const end = Date.now() + timeout;
    for (;;) {
      const found = this.console.find((line) => pattern.test(line));
      if (found) return found;
      if (Date.now() > end) throw new Error(`no console line ${pattern} in ${timeout} ms; console:\n${this.console.join('\n')}`);
      await sleep(50);
    }
  }

  dump() { return this.page.evaluate(() => window.hexland.dump()); }
  frames() { return this.page.evaluate(() => window.hexland.frames()); }

  // Waits until `n` more game frames have run.
  async frames_(n) {
    const start = await this.frames();
    const end = Date.now() + 30000 + n * 1000;
    while ((await this.frames()) < start + n) {
      if (Date.now() > end) throw new Error('the game stopped running frames');
      await sleep(15);
    }
  }

  // Polls the state until `test(dump)` holds; returns that dump.
  async until(what, test, timeout = 60000) {
    const end = Date.now() + timeout;
    let dump;
    for (;;) {
      dump = await this.dump().catch(() => null);
      if (dump && test(dump)) return dump;
      if (Date.now() > end) throw new Error(`timed out waiting for ${what}; visible: ${JSON.stringify(dump?.visible)}`);
      await sleep(100);
    }
  }

  async locate(target) {
    const at = await this.page.evaluate((t) => window.hexland.locate(t), target);
    if (at.error) throw new Error(`${target}: ${at.error}`);
    return at;
  }

  async touch(type, point) {
    await this.cdp.send('Input.dispatchTouchEvent', {
      type, touchPoints: point ? [{ x: point.x, y: point.y, id: 1, radiusX: 4, radiusY: 4, force: 1 }] : [],
    });
  }

  // A finger on the target, held for two game frames, lifted.
  async tap(target) {
    const at = typeof target === 'string' ? await this.locate(target) : target;
    await this.touch('touchStart', at);
    await this.frames_(2);
    await this.touch('touchEnd');
    await this.frames_(2);
  }

  // A finger from one target to another, one move per game frame.
  async drag(from, to, steps = 10) {
    const a = await this.locate(from);
    const b = await this.locate(to);
    await this.touch('touchStart', a);
    await this.frames_(2);
    for (let i = 1; i <= steps; ++i) {
      await this.touch('touchMove', { x: a.x + (b.x - a.x) * i / steps, y: a.y + (b.y - a.y) * i / steps });
      await this.frames_(1);
    }
    await this.frames_(2);
    await this.touch('touchEnd');
    await this.frames_(2);
  }
}

export const shown = (dump, name) => dump.visible.includes(name);
