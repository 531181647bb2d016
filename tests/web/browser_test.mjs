// The game in headless Chromium emulating a phone (390 x 844 CSS pixels,
// scale 3, touch), played by touch alone from a fresh save.
//   node --test tests/web/browser_test.mjs   (after scripts/web.sh --build-only)
// Screenshots go to build-web/screenshots/.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, existsSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Phone, kPhone, launch, newProfile, serve, shown } from './phone.mjs';
import { playLevel, startLevel } from './player.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../../build-web');
const shots = join(root, 'screenshots');
// Multisampling off: software drawing at scale 3 is slow enough without it.
const query = '?msaa=0&seed=7';
let server;
let profile;
let browser;

before(async () => {
  assert.ok(existsSync(join(root, 'hexland.wasm')), 'build the page first: scripts/web.sh --build-only');
  mkdirSync(shots, { recursive: true });
  server = await serve(root);
  profile = newProfile();
  browser = await launch(profile);
});

after(async () => {
  if (browser) await browser.close();
  server?.close();
  profile?.remove();
});

const shot = (phone, name) => phone.page.screenshot({ path: join(shots, `${name}.png`) });

// The flow below runs in order on one profile: each step starts where the last left off.
let phone;
let wonStore;

test('a fresh page shows the main menu, silent until the first touch', async () => {
  phone = await Phone.open(browser, server.url + query);
  // Read from the console only: an evaluate would count as a touch.
  await phone.consoleLine(/^hexland: first frame/);
  assert.match(phone.console.find((l) => l.startsWith('hexland: first frame')), /audio suspended/);
  const dump = await phone.until('the main menu', (d) => shown(d, 'mainPanel'));
  assert.deepEqual(Object.keys(dump.store).filter((k) => k === 'level'), []);
  // The canvas fills the screen at the screen's own pixels.
  const size = await phone.page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  assert.deepEqual(size, [kPhone.width * 3, kPhone.height * 3]);
  await shot(phone, 'phone-menu');
  // A touch on the coins label (it does nothing) lets the sound start.
  await phone.tap('ui:coinsText');
  await phone.consoleLine(/^hexland: audio running/, 10000);
});

test('the first level plays by touch: guided merges, drop, confirm, win, reward, continue', async () => {
  const seen = new Set();
  wonStore = await playLevel(phone, {
    log: process.env.HEXLAND_TEST_VERBOSE ? (line) => process.stderr.write('# ' + line + '\n') : undefined,
    onStep: async (step) => {
      if (seen.has(step)) return;
      seen.add(step);
      await shot(phone, `phone-${step}`);
    },
  });
  for (const step of ['play', 'merge', 'drop', 'confirm', 'win']) assert.ok(seen.has(step), `no ${step} step`);
  assert.equal(wonStore.level, 1);
  assert.equal(wonStore.mergeTutorial_, 1);
  assert.ok(wonStore.coins > 0, 'the win pays coins');
  const events = phone.console.filter((l) => l.startsWith('analytics '));
  assert.ok(events.some((l) => /"status":"complete"/.test(l) && /"Level0"/.test(l)), events.join('\n'));
  const dump = await phone.until('the next level offered', (d) => shown(d, 'mainPanel') || shown(d, 'cardGamepanel'));
  assert.equal(dump.store.level, 1);
  // While nothing that casts a shadow moved, the shadow map was kept.
  const costs = await phone.page.evaluate(() => window.hexland.costs());
  assert.ok(costs.shadowMapsKept > 0 && costs.shadowMapsDrawn > 0, JSON.stringify(costs));
});

test('a reload keeps the progress', async () => {
  await phone.page.reload({ waitUntil: 'load' });
  const dump = await phone.until('the game after the reload', (d) => d && (shown(d, 'mainPanel') || shown(d, 'cardGamepanel')));
  for (const key of ['level', 'coins', 'mergeTutorial_']) assert.equal(dump.store[key], wonStore[key], key);
});

test('a browser closed in the middle of a level starts again from the last won level, whole', async () => {
  // Into the next level and some way into it, then the browser goes away.
  const started = await startLevel(phone);
  await phone.frames_(45);
  await browser.close();
  browser = await launch(profile);
  phone = await Phone.open(browser, server.url + query);
  const dump = await phone.until('the game after the restart', (d) => shown(d, 'mainPanel') || shown(d, 'cardGamepanel'));
  const wonKeys = Object.keys(wonStore).filter((k) => k === 'level' || /hexagon/.test(k));
  assert.ok(wonKeys.length > 2, JSON.stringify(wonStore));
  for (const key of wonKeys) assert.equal(dump.store[key], wonStore[key], key);
  // What the card page spent before the level began is kept too.
  assert.equal(dump.store.coins, started.store.coins);
  await shot(phone, 'phone-restart');
});

test('turned sideways the picture stays whole and upright, letterboxed', async () => {
  await phone.page.setViewport({ ...kPhone, width: kPhone.height, height: kPhone.width });
  await phone.frames_(6);
  const size = await phone.page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
  assert.deepEqual(size, [kPhone.height * 3, kPhone.width * 3]);
  // The 9:16 canvas sits in the middle: its centre is the screen's centre.
  const centre = await phone.locate('540,960');
  assert.ok(Math.abs(centre.x - kPhone.height / 2) < 2 && Math.abs(centre.y - kPhone.width / 2) < 2, JSON.stringify(centre));
  await shot(phone, 'phone-sideways');
  await phone.page.setViewport(kPhone);
  await phone.frames_(6);
  const back = await phone.locate('540,960');
  assert.ok(Math.abs(back.x - kPhone.width / 2) < 2 && Math.abs(back.y - kPhone.height / 2) < 2, JSON.stringify(back));
});

test('a damaged save is kept aside with a notice and the game starts clean', async () => {
  const page = await browser.newPage();
  await page.setViewport(kPhone);
  await page.evaluateOnNewDocument(() => {
    if (!sessionStorage.getItem('damaged')) {
      sessionStorage.setItem('damaged', '1');
      localStorage.setItem('hexland.damaged-test', '{"format":1,"entries":');
    }
  });
  const damaged = new Phone(page);
  await page.goto(server.url + '?msaa=0&save=hexland.damaged-test', { waitUntil: 'load' });
  const dump = await damaged.until('the main menu', (d) => d && shown(d, 'mainPanel'));
  assert.equal(dump.store.level, undefined);
  const kept = await page.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith('hexland.damaged-test.damaged-')));
  assert.equal(kept.length, 1);
  assert.equal(await page.evaluate((k) => localStorage.getItem(k), kept[0]), '{"format":1,"entries":');
  assert.ok(damaged.console.some((l) => /is damaged/.test(l)), damaged.console.join('\n'));
  assert.match(dump.notice, /could not be read/);
  assert.match(dump.notice, /hexland\.damaged-test\.damaged-/);
  await damaged.page.screenshot({ path: join(shots, 'phone-damaged-save.png') });
  await page.close();
});

test('without ?msaa a software renderer draws without multisampling, with it as asked', async () => {
  for (const [query, samples] of [['?seed=7', 0], ['?seed=7&msaa=2', 2]]) {
    const page = await Phone.open(browser, server.url + query);
    await page.until('the main menu', (d) => d && shown(d, 'mainPanel'));
    assert.equal((await page.page.evaluate(() => window.hexland.costs())).samples, samples, query);
    await page.page.close();
  }
});
