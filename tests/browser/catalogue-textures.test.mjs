// Membrane textures and the catalogue file in a real browser, on the page as
// the host serves it: the canvas the 3D preview receives, three.js's texture
// settings, and the preview's membranes drawn with their relief.
import test from 'node:test';
import assert from 'node:assert/strict';

import { banc } from './ecran-outils.mjs';

const b = banc();
let page;

test.before(async () => {
  await b.demarrer();
  page = await b.page();
});

test.after(b.arreter);

test('the page as served loads the textures, and the 3D membranes carry them', { timeout: 300000 }, async () => {
  assert.equal(await page.evaluate(() => typeof window.QV_TEXTURES), 'object');
  page.setDefaultTimeout(120000);
  await page.click('#btn3d');
  await page.waitForFunction(() => window.QV_3D.etat().construit);
  // Walls and floor at least, each with its own relief texture.
  assert.ok((await page.evaluate(() => window.QV_3D.etat().reliefs)) >= 2);
  assert.deepEqual(page.erreursPage, []);
  page.setDefaultTimeout(8000);
});

test('a texture is the same canvas every time, and the same pixels on every draw', async () => {
  const r = await page.evaluate(() => {
    const T = window.QV_TEXTURES;
    const pixels = (motif) => {
      const c = document.createElement('canvas');
      c.width = c.height = 512;
      const ctx = c.getContext('2d');
      T.dessinerMotif(ctx, '#3f9fd6', motif);
      return Array.from(ctx.getImageData(0, 0, 512, 512).data);
    };
    const egal = (a, b) => a.length === b.length && a.every((v, i) => v === b[i]);
    const motifs = [null, { type: 'speckle' }, { type: 'veins' }, { type: 'tile', w: 0.2, h: 0.25 }];
    const canvas = T.textureMotif('#3f9fd6', { type: 'speckle' });
    return {
      stables: motifs.map((m) => egal(pixels(m), pixels(m))),
      differents: !egal(pixels(null), pixels({ type: 'speckle' })),
      taille: [canvas.width, canvas.height],
      memeCanvas: canvas === T.textureMotif('#3f9fd6', { type: 'speckle' }),
      autreCanvas: canvas !== T.textureMotif('#3f9fd6', { type: 'veins' }),
    };
  });
  assert.deepEqual(r, { stables: [true, true, true, true], differents: true, taille: [512, 512], memeCanvas: true, autreCanvas: true });
});

test('tiles show light joints around shaded tiles', async () => {
  const r = await page.evaluate(() => {
    const c = window.QV_TEXTURES.textureMotif('#55595c', { type: 'tile', w: 0.15, h: 0.15 });
    const px = (x, y) => Array.from(c.getContext('2d').getImageData(x, y, 1, 1).data.slice(0, 3));
    return { joint: px(64, 30), dalle: px(30, 30), angle: px(128, 128) };
  });
  const clair = (p) => p[0] + p[1] + p[2];
  assert.ok(clair(r.joint) > clair(r.dalle) + 90, JSON.stringify(r));
  assert.ok(clair(r.angle) > clair(r.dalle) + 90, JSON.stringify(r));
});

test('three.js receives a repeating sRGB texture with anisotropic filtering', async () => {
  const r = await page.evaluate(() => {
    const t = window.QV_TEXTURES.textureThree(window.THREE, '#e4d4b0', { type: 'veins' });
    return {
      canvas: t.image instanceof HTMLCanvasElement && t.image.width === 512,
      repete: t.wrapS === THREE.RepeatWrapping && t.wrapT === THREE.RepeatWrapping,
      srgb: t.encoding === THREE.sRGBEncoding,
      anisotropie: t.anisotropy,
    };
  });
  assert.deepEqual(r, { canvas: true, repete: true, srgb: true, anisotropie: 4 });
});

test('the catalogue file keeps shared colour lists as one array in the browser', async () => {
  const r = await page.evaluate(() => {
    const D = window.QV_DATA;
    return [D.gammes.delng.col === D.fabs.delifol.ad.col, D.gammes.delngp.col === D.gammes.delng.col,
      D.gammes.sika15.col === D.fabs.sika.ad.col, Object.keys(D.gammes).length, D.fiche('aquacolor', 'White')];
  });
  assert.deepEqual(r, [true, true, false, 70, '']);
});
