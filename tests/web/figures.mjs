// The browser build's figures, measured (not tests): the download (wasm and
// data, gzip), navigation to the first menu frame in headless Chromium, and
// game frames per second during play at scale 1.
//   node tests/web/figures.mjs     (after scripts/web.sh --build-only)

import { readFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Phone, kPhone, launch, newProfile, serve, shown, sleep } from './phone.mjs';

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

const server = await serve(root);
for (const [scale, msaa] of [[3, 4], [3, 0], [1, 4], [1, 0]]) {
  const profile = newProfile();
  const browser = await launch(profile);
  const firstFrames = [];
  for (let i = 0; i < 3; ++i) {
    const phone = await Phone.open(browser, `${server.url}?msaa=${msaa}&seed=7`, { ...kPhone, deviceScaleFactor: scale });
    const line = await phone.consoleLine(/^hexland: first frame after/);
    firstFrames.push(Number(/after (\d+) ms/.exec(line)[1]));
    if (i < 2) await phone.page.close();
    else {
      await phone.until('the menu', (d) => shown(d, 'mainPanel'));
      await phone.tap('ui:startButton');
      await phone.until('the play screen', (d) => shown(d, 'inGamePanel'));
      await sleep(1500);
      const samples = [];
      for (let s = 0; s < 5; ++s) {
        const a = await phone.frames();
        const t = Date.now();
        await sleep(1000);
        samples.push(((await phone.frames()) - a) * 1000 / (Date.now() - t));
      }
      console.log(`scale ${scale}, ${msaa}x multisampling: first menu frame ${firstFrames.join(' / ')} ms; ` +
                  `play ${samples.map((f) => f.toFixed(1)).join(' ')} frames/s`);
    }
  }
  await browser.close();
  profile.remove();
}
server.close();
