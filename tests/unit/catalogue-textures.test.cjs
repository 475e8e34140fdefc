// The membrane textures of the page (www/app/ecran/textures.js), drawn on a
// context that records what is painted.
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { RACINE } = require('./moteur.cjs');

const T = require(path.join(RACINE, 'www/app/ecran/textures.js'));

function contexteEnregistreur() {
  const ops = [];
  const etat = {};
  const ctx = {
    ops,
    fillRect: (x, y, w, h) => ops.push(['rect', etat.fillStyle, x, y, w, h]),
    beginPath: () => ops.push(['begin']),
    moveTo: (x, y) => ops.push(['move', x, y]),
    lineTo: (x, y) => ops.push(['line', x, y]),
    stroke: () => ops.push(['stroke', etat.strokeStyle, etat.lineWidth]),
  };
  for (const k of ['fillStyle', 'strokeStyle', 'lineWidth', 'lineCap']) {
    Object.defineProperty(ctx, k, { get: () => etat[k], set: (v) => { etat[k] = v; } });
  }
  return ctx;
}

function dessiner(couleur, motif) {
  const ctx = contexteEnregistreur();
  T.dessinerMotif(ctx, couleur, motif);
  return ctx.ops;
}

test('the generator is the minimal standard one and starts again for every texture', () => {
  const r = T.alea(1);
  let x;
  for (let i = 0; i < 10000; i++) x = r();
  assert.equal(Math.round(x * 2147483647), 1043618065);
  const a = T.alea();
  assert.equal(a(), (7 * 16807) / 2147483647);
  assert.deepEqual(dessiner('#2f8fd0', { type: 'speckle' }), dessiner('#2f8fd0', { type: 'speckle' }));
});

test('shading lightens towards white and darkens towards black', () => {
  const cas = [
    ['#808080', 0.5, 'rgb(192,192,192)'],
    ['#808080', -0.5, 'rgb(64,64,64)'],
    ['#808080', 0, 'rgb(128,128,128)'],
    ['#ff0000', 1, 'rgb(255,255,255)'],
    ['#3f9fd6', -1.5, 'rgb(0,0,0)'],
    ['#3f9fd6', 2, 'rgb(255,255,255)'],
    ['#abc', 0, 'rgb(170,187,204)'],
    ['pas une couleur', 0, 'rgb(58,127,168)'],
    ['#01020', 0.45, 'rgb(147,185,207)'],
  ];
  for (const [c, t, attendu] of cas) assert.equal(T.ombrer(c, t), attendu, `${c} ${t}`);
});

test('each relief paints its own pattern over the base colour', () => {
  const rects = (ops) => ops.filter((o) => o[0] === 'rect');
  const uni = dessiner('#3f9fd6', null);
  assert.deepEqual(uni[0], ['rect', 'rgb(63,159,214)', 0, 0, 512, 512]);
  assert.equal(rects(uni).length, 1 + 2500);
  assert.ok(rects(uni).slice(1).every((o) => o[4] === 2 && o[5] === 2));

  const grains = rects(dessiner('#3f9fd6', { type: 'speckle' })).slice(1);
  assert.equal(grains.length, 9000);
  assert.ok(grains.every((o) => o[4] >= 1 && o[4] <= 3.2 && o[4] === o[5] && o[2] >= 0 && o[2] < 512 && o[3] >= 0 && o[3] < 512));
  // Both darker and lighter grains.
  const niveaux = new Set(grains.map((o) => Number(o[1].match(/\d+/)[0]) > 63));
  assert.deepEqual([...niveaux].sort(), [false, true]);

  const veines = dessiner('#f2f2ee', { type: 'veins' });
  assert.equal(veines.filter((o) => o[0] === 'stroke').length, 14);
  assert.equal(veines.filter((o) => o[0] === 'line').length, 14 * 8);
  assert.equal(rects(veines).length, 1);
});

test('tiles are sized on 1.2 m of membrane, with joints from edge to edge', () => {
  const cas = [
    // motif, tiles across × down, vertical and horizontal joints
    [{ type: 'tile', w: 0.15, h: 0.15 }, 8, 8, 9, 9],
    [{ type: 'tile', w: 0.3, h: 0.3 }, 4, 4, 5, 5],
    [{ type: 'tile', w: 0.2, h: 0.25 }, 6, 5, 7, 5],
    [{ type: 'tile', w: 1.2, h: 0.16 }, 1, 8, 2, 8],
  ];
  for (const [motif, nx, ny, jv, jh] of cas) {
    const ops = dessiner('#8e9295', motif);
    const tw = (512 * motif.w) / 1.2, th = (512 * motif.h) / 1.2;
    const dalles = ops.filter((o) => o[0] === 'rect').slice(1);
    assert.equal(dalles.length, nx * ny, JSON.stringify(motif));
    assert.deepEqual(dalles[0].slice(2), [1, 1, tw - 2, th - 2]);
    assert.deepEqual(dalles[nx * ny - 1].slice(2, 4), [(nx - 1) * tw + 1, (ny - 1) * th + 1]);
    const traits = ops.filter((o) => o[0] === 'move');
    assert.equal(traits.filter((o) => o[2] === 0 && o[1] > 0).length + 1, jv, 'vertical joints');
    assert.equal(traits.filter((o) => o[1] === 0 && o[2] > 0).length + 1, jh, 'horizontal joints');
    assert.deepEqual(ops.find((o) => o[0] === 'stroke'), ['stroke', T.ombrer('#8e9295', 0.45), 1.2]);
  }
});

test('a relief whose tiles cannot be drawn is painted plain instead of hanging', () => {
  for (const motif of [{ type: 'tile', w: 0, h: 0.1 }, { type: 'tile', w: -1, h: 1 }, { type: 'tile' }, { type: 'tile', w: 1e-9, h: 1 }, { type: 'tile', w: 'x', h: 1 }]) {
    assert.equal(dessiner('#8e9295', motif).length, 1 + 2500, JSON.stringify(motif));
  }
  assert.equal(dessiner('#8e9295', { type: 'inconnu' }).length, 1 + 2500);
});
