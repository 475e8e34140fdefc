// Membrane textures and the catalogue file in a real browser: the canvas the
// 3D preview receives, and three.js's texture settings. Needs no host: the
// staged files are loaded into a blank page.
import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const RACINE = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const WWW = path.resolve(RACINE, process.env.QV_BUILD || 'build', 'www');

let navigateur;
let page;

test.before(async () => {
  const { chromium } = await import('playwright-core');
  navigateur = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--no-first-run', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
    env: { ...process.env, HOME: fs.mkdtempSync(path.join(os.tmpdir(), 'qv-chromium-')) },
  });
  page = await navigateur.newPage();
  await page.setContent('<!doctype html><meta charset="utf-8"><body></body>');
  for (const f of ['gammes.js', 'three.min.js', 'app/ecran/textures.js']) await page.addScriptTag({ path: path.join(WWW, f) });
});

test.after(async () => {
  await navigateur?.close();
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
