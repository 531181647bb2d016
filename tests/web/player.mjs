// Plays one level by touch the way a player does, reading only what the
// screen shows (the published state): PLAY on the menu, the equal pair the
// guide points at (or any equal pair), the last item of a chain onto a
// hexagon of the area, the confirm, and Continue after the win.

import { shown, sleep } from './phone.mjs';

// Equal pairs on the board in board order, as [from slot, to slot].
function pairs(dump) {
  const out = [];
  const first = new Map();
  for (const slot of dump.board) {
    if (slot.isEmpty || slot.last) continue;
    const kind = `${slot.element}:${slot.item}`;
    if (first.has(kind)) out.push([slot.id, first.get(kind)]);
    else first.set(kind, slot.id);
  }
  return out;
}

// Hexagons a last item may go on: not yet land, not water, unclaimed first.
function hexagons(dump, refused) {
  const open = dump.hexes.filter((h) => !h.isLandChanged && h.type !== 'Water' && !refused.has(h.id));
  return [...open.filter((h) => !h.isChangedByNeighbor), ...open.filter((h) => h.isChangedByNeighbor)];
}

// Of the hexagons, the one nearest the middle of the map on the screen (a
// player drops where the land can be seen, not at the edge).
async function nearestToMiddle(phone, hexes) {
  const viewport = phone.page.viewport();
  const middle = { x: viewport.width / 2, y: viewport.height * 0.4 };
  let best = null;
  let bestDistance = Infinity;
  for (const hex of hexes.slice(0, 60)) {
    const at = await phone.locate(`hex:${hex.id}`).catch(() => null);
    if (!at) continue;
    const distance = Math.hypot(at.x - middle.x, at.y - middle.y);
    if (distance < bestDistance) {
      best = hex;
      bestDistance = distance;
    }
  }
  return best;
}

// Plays from wherever the game is until the level is won and Continue tapped.
// `onStep(name)` hears of each stage ("play", "merge", "drop", "confirm",
// "win"), for screenshots. Returns the store as it was when Continue showed.
export async function playLevel(phone, { onStep = async () => {}, timeout = 600000, log = () => {} } = {}) {
  const end = Date.now() + timeout;
  const refusedPairs = new Set();
  const refusedHexes = new Set();
  let won = null;
  while (Date.now() < end) {
    const dump = await phone.dump();
    if (shown(dump, 'endOfAreaWinPanel')) {
      if (!shown(dump, 'continueButton')) {
        await sleep(200);
        continue;
      }
      won = dump.store;
      await onStep('win', dump);
      await phone.tap('ui:continueButton');
      await phone.until('the next load', (d) => !shown(d, 'endOfAreaWinPanel'));
      return won;
    }
    if (shown(dump, 'UnlockNewElementPanel')) {
      // The new element panel takes the end panel's place after an unlock.
      won = dump.store;
      await onStep('win', dump);
      await phone.tap('ui:OnClickContinueButton');
      await phone.until('the next load', (d) => !shown(d, 'UnlockNewElementPanel'));
      return won;
    }
    if (shown(dump, 'landChoicePanel')) {
      log('confirm');
      await onStep('confirm', dump);
      await phone.tap('ui:OnClickConfirmChangeLand');
      await sleep(500);
      continue;
    }
    if (shown(dump, 'mainPanel')) {
      await phone.tap('ui:startButton');
      await phone.until('the play screen', (d) => shown(d, 'inGamePanel'));
      await onStep('play', await phone.dump());
      continue;
    }
    const merge = dump.merge ?? {};
    if (!shown(dump, 'inGamePanel') || !merge.isMergeGameOn || !merge.canDragItems) {
      log(`waiting: ${JSON.stringify(dump.visible)} ${JSON.stringify(merge)}`);
      await sleep(200);
      continue;
    }
    const last = dump.board.find((slot) => !slot.isEmpty && slot.last);
    if (last) {
      const hex = await nearestToMiddle(phone, hexagons(dump, refusedHexes));
      if (!hex) {
        refusedHexes.clear();
        await sleep(300);
        continue;
      }
      await onStep('drop', dump);
      log(`drop slot ${last.id} on hex ${hex.id}`);
      await phone.drag(`slot:${last.id}`, `hex:${hex.id}`, 14);
      // A drop that opened no land choice missed its hexagon: another one next.
      const opened = await phone.until('the land choice', (d) => shown(d, 'landChoicePanel'), 3000).catch(() => null);
      if (!opened) refusedHexes.add(hex.id);
      continue;
    }
    const pair = pairs(dump).find(([a, b]) => !refusedPairs.has(`${a}>${b}`));
    if (!pair) {
      // The board is still filling, or the guide holds every other pair back.
      refusedPairs.clear();
      await sleep(300);
      continue;
    }
    log(`merge ${pair[0]} onto ${pair[1]}`);
    const before = JSON.stringify(dump.board);
    await phone.drag(`slot:${pair[0]}`, `slot:${pair[1]}`);
    const merged = await phone.until('a merge', (d) => JSON.stringify(d.board) !== before, 3000).catch(() => null);
    if (merged) {
      refusedPairs.clear();
      await onStep('merge', merged);
    } else {
      refusedPairs.add(`${pair[0]}>${pair[1]}`);
    }
  }
  throw new Error('the level was not won in time');
}

// From the menu into the next level's play screen. The game holds the second
// level until the card page was visited once (with its guided first upgrade):
// the card tab, each card in turn until one offers its upgrade, the confirm,
// and back home.
export async function startLevel(phone, { timeout = 300000 } = {}) {
  const end = Date.now() + timeout;
  let card = 0;
  while (Date.now() < end) {
    const dump = await phone.until('the menu or the card page', (d) => shown(d, 'mainPanel') || shown(d, 'cardGamepanel') || shown(d, 'inGamePanel'));
    if (shown(dump, 'inGamePanel')) return dump;
    if (shown(dump, 'cardGamepanel')) {
      if (shown(dump, 'confirmUpgradeButton')) {
        await phone.tap('ui:confirmUpgradeButton');
      } else if (dump.store.cardPanelTutorial_ === 1 || card > 8) {
        await phone.tap('ui:commonPanelButtonList[1]');
      } else if (!shown(dump, 'confirmUpgradePanel')) {
        await phone.tap(`ui:upgradeElementButtonList[${card++}]`);
      }
      await phone.frames_(10);
      continue;
    }
    await phone.tap('ui:startButton');
    const started = await phone.until('the play screen', (d) => shown(d, 'inGamePanel'), 4000).catch(() => null);
    if (started) return started;
    // PLAY was held back: the card page first.
    await phone.tap('ui:commonPanelButtonList[2]');
    await phone.frames_(10);
  }
  throw new Error('the next level did not start');
}
