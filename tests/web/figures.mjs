// The browser build's figures, measured (not tests): the download (wasm and
// data, gzip), navigation to the first menu frame in headless Chromium, and
// game frames per second on the menu, in play while the map stands still, and
// while the first level is played by touch, with what a frame costs on the
// page's thread (the game's update, the drawing calls) and in the browser's
// GPU process (its CPU time a frame: software drawing draws on the CPU).
//   node tests/web/figures.mjs [SCALE[:MSAA] ...]   (after scripts/web.sh --build-only)
// By default at scale 1 and 3 with the page's own choice of multisampling
// (none on a software renderer); "1:4" is scale 1 with 4 samples a pixel.

import { readFileSync, readdirSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Phone, kPhone, launch, newProfile, serve, shown, sleep } from './phone.mjs';
import { playLevel } from './player.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../../build-web');
const mb = (bytes) => (bytes / 1e6).toFixed(2) + ' MB';

let total = 0;
for (const file of ['hexland.wasm', 'hexland.data', 'hexland.js']) {
  const bytes = readFileSync(join(root, file));
  const packed = gzipSync(bytes, { level: 9 }).length;
  if (file !== 'hexland.js') total += packed;
  console.log(`${file}: ${mb(bytes.length)}, gzip ${mb(packed)}`);
}
console.log(`download (wasm + data, gzip): ${mb(total)}`);

// CPU time (ms) of the browser's GPU process of `profile`, or null where /proc cannot tell.
function gpuProcess(profile) {
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const line = readFileSync(`/proc/${entry}/cmdline`, 'utf8');
      if (line.includes('--type=gpu-process') && line.includes(profile.dir)) return entry;
    } catch {
      // Gone meanwhile.
    }
  }
  return null;
}
function cpuMs(pid) {
  if (!pid) return null;
  try {
    const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
    return (Number(fields[11]) + Number(fields[12])) * 10;
  } catch {
    return null;
  }
}

const round = (x) => (x === null ? '?' : x.toFixed(1));

// Frames a second over `ms`, and the costs of a frame meanwhile.
async function measure(phone, gpu, ms) {
  const frames = await phone.frames();
  const start = Date.now();
  const cpu = cpuMs(gpu);
  await sleep(ms);
  const ran = (await phone.frames()) - frames;
  const used = cpuMs(gpu);
  const costs = await phone.page.evaluate(() => window.hexland.costs());
  return {
    fps: (ran * 1000) / (Date.now() - start),
    gpu: cpu === null || used === null || ran === 0 ? null : (used - cpu) / ran,
    costs,
  };
}
const line = (m) =>
  `${round(m.fps)} frames/s (update ${round(m.costs.update)} ms, draw calls ${round(m.costs.draw)} ms, ` +
  `GPU process ${round(m.gpu)} ms CPU a frame)`;

const runs = process.argv.length > 2 ? process.argv.slice(2) : ['1', '3'];
const server = await serve(root);
for (const run of runs) {
  const [scale, msaa] = run.split(':').map(Number);
  const query = `?seed=7${Number.isFinite(msaa) ? `&msaa=${msaa}` : ''}`;
  const profile = newProfile();
  const browser = await launch(profile);
  const firstFrames = [];
  for (let i = 0; i < 3; ++i) {
    const phone = await Phone.open(browser, server.url + query, { ...kPhone, deviceScaleFactor: scale });
    const first = await phone.consoleLine(/^hexland: first frame after/);
    firstFrames.push(Number(/after (\d+) ms/.exec(first)[1]));
    if (i < 2) {
      await phone.page.close();
      continue;
    }
    const gpu = gpuProcess(profile);
    await phone.until('the menu', (d) => shown(d, 'mainPanel'));
    await sleep(1000);
    const menu = await measure(phone, gpu, 3000);
    console.log(`scale ${scale}, ${menu.costs.samples} samples a pixel: first menu frame ` +
                `${firstFrames.join(' / ')} ms`);
    console.log(`  menu: ${line(menu)}`);
    await phone.tap('ui:startButton');
    await phone.until('the play screen', (d) => shown(d, 'inGamePanel'));
    await sleep(1500);
    const still = [];
    for (let s = 0; s < 3; ++s) still.push(await measure(phone, gpu, 1000));
    console.log(`  play, the map still: ${still.map((m) => round(m.fps)).join(' ')} frames/s; ${line(still[2])}`);
    // The first level played by touch (merges, drags, the drop, the land
    // changing), measured a second at a time until it is won.
    const playing = [];
    let done = false;
    const sampler = (async () => {
      while (!done) playing.push(await measure(phone, gpu, 1000));
    })();
    const started = Date.now();
    await playLevel(phone);
    done = true;
    await sampler;
    const fps = playing.map((m) => m.fps).sort((a, b) => a - b);
    const mean = fps.reduce((a, b) => a + b, 0) / fps.length;
    console.log(`  playing the first level (${((Date.now() - started) / 1000).toFixed(0)} s): ` +
                `mean ${round(mean)}, slowest second ${round(fps[0])}, median ${round(fps[fps.length >> 1])} frames/s`);
    console.log(`    ${playing.map((m) => round(m.fps)).join(' ')}`);
  }
  await browser.close();
  profile.remove();
}
server.close();
