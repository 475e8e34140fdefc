// Drawings in a real browser against the real host: the cross-section shows
// exactly the engine's dimensions and labels for a table of records; the 3D
// preview builds for every element kind, keeps its angle and zoom limits,
// frees what it replaces and gives 1600 × 1000 snapshots; without WebGL it
// says so. A screenshot of each drawing is saved under $QV_BUILD/artefacts.
import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { launchBrowser, BUILD, PORT } from './lib.mjs';
import { banc } from './ecran-outils.mjs';

const ARTEFACTS = path.join(BUILD, 'artefacts');
const b = banc();
test.before(async () => {
  await b.demarrer();
  fs.mkdirSync(ARTEFACTS, { recursive: true });
});
test.after(b.arreter);

// Replaces the record's pool and elements, recomputes, and rebuilds the 3D
// preview at once (the page waits 120 ms otherwise).
async function poser(p, champs) {
  await p.evaluate((c) => {
    const pr = window.__ecran.projet();
    Object.assign(pr, c);
    window.__ecran.rafraichir();
    if (window.QV_3D) window.QV_3D.reconstruire();
  }, champs);
}

const coupeAffichee = (p) => p.evaluate(() => {
  const svg = document.getElementById('coupe');
  return { textes: Array.from(svg.querySelectorAll('text')).map((t) => t.textContent), vb: svg.getAttribute('viewBox') };
});
const coupeMoteur = (p) => p.evaluate(() => {
  const E = window.QV_ECRAN;
  return window.QV_MOTEUR.appeler('dessins', { projet: E.projet, lang: E.lang(), loc: E.loc(), quoi: 'coupe' }).coupe;
});

const ENREGISTREMENTS = [
  { nom: 'plat-8x4', champs: { shape: 'rect', fond: 'plat', L: 8, l: 4, h1: 1.25, h2: 1.25, items: [] },
    bas: ['L 8,00 m'], verticales: ['1,25', '1,25'] },
  { nom: 'zones', champs: { shape: 'rect', fond: 'zones', L: 8, l: 4, h1: 1.25, h2: 1.85, a: 3, b: 2.5, c: 2.5, items: [] },
    bas: ['a 3,00', 'rampe 2,50', 'c 2,50', 'L 8,00 m'], verticales: ['1,25', '1,85'] },
  { nom: 'escalier-exterieur-bac', champs: { shape: 'rect', fond: 'zones', L: 8, l: 4, h1: 1.25, h2: 1.85, a: 3, b: 2.5, c: 2.5,
    items: [{ type: 'romanExt', R: 1.5, n: 3, hc: 0.25, place: 'larg_c' }, { type: 'bac', place: 'larg_gb', lbac: 4, lb: 0.5, es: 0.2, hB: 0.6, hE: 0.4 }] },
    bas: ['R 1,50', 'a 3,00', 'rampe 2,50', 'c 2,50', '0,20', 'bac 0,50', 'L 8,00 m', '0,70'] },
  { nom: 'elements', champs: { shape: 'rect', fond: 'zones', L: 10, l: 5, h1: 1.2, h2: 1.8, a: 4, b: 3, c: 3,
    items: [{ type: 'droit', n: 4, g: 0.3, w: 1.6, hc: 0.25 }, { type: 'plage', cote: 'long', la: 3, lb: 0.8, p: 0.45 }, { type: 'coffre', cote: 'gb' }] },
    // The bench label would stand within 40 × 18 units of the stair's: left out.
    hauts: ['escalier 1,20', 'coffre 0,20', 'banquette 3,00'], etiquettes: ['escalier', 'coffre'] },
  // A round stair on a long side stands centred on its position, without a
  // distance from the shallow end (that one belongs to straight stairs).
  { nom: 'roman-longueur', champs: { shape: 'rect', fond: 'plat', L: 8, l: 4, h1: 1.25, h2: 1.25,
    items: [{ type: 'roman', sens: 'ld', ca: 2, R: 1.5, n: 3, hc: 0.25 }] },
    hauts: ['escalier 3,00'], bas: ['L 8,00 m'], etiquettes: ['escalier'] },
  { nom: 'ovale-diamant', champs: { shape: 'ovale', fond: 'zones', diamant: true, L: 9, l: 4.5, items: [] } },
  { nom: 'forme-libre', champs: { shape: 'libre', fond: 'pente', L: 10, S: 40, items: [] } },
];

test('the cross-section shows the engine\'s texts and dimensions for each record', async () => {
  const p = await b.page();
  for (const r of ENREGISTREMENTS) {
    await poser(p, r.champs);
    const vu = await coupeAffichee(p);
    const c = await coupeMoteur(p);
    const attendus = ['margelle', ...c.etiquettes.map((e) => e.t), ...c.cotes.map((d) => d.t), ...c.cotesV.map((d) => d.t)];
    assert.deepEqual(vu.textes, attendus, r.nom);
    assert.equal(vu.vb, `0 0 400 ${c.h}`, r.nom);
    const bas = c.cotes.filter((d) => d.rang === 'bas').map((d) => d.t);
    const hauts = c.cotes.filter((d) => d.rang === 'haut').map((d) => d.t);
    if (r.bas) assert.deepEqual(bas, r.bas, r.nom);
    if (r.hauts) assert.deepEqual(hauts, r.hauts, r.nom);
    if (r.verticales) assert.deepEqual(c.cotesV.map((d) => d.t), r.verticales, r.nom);
    if (r.etiquettes) assert.deepEqual(c.etiquettes.map((e) => e.t), r.etiquettes, r.nom);
    // The membrane path is open: the fill closes along the coping, the stroke draws no diagonal.
    const d = await p.$eval('#coupe path.c-profil', (e) => e.getAttribute('d'));
    assert.doesNotMatch(d, /Z/, r.nom);
    await p.locator('#coupeBloc').screenshot({ path: path.join(ARTEFACTS, `coupe-${r.nom}.png`) });
  }
  assert.deepEqual(p.erreursPage, []);
  await p.close();
});

test('dimension texts follow the language: figures in the locale, words translated', async () => {
  const p = await b.page({ url: `http://127.0.0.1:${PORT}/?lang=en` });
  await poser(p, ENREGISTREMENTS[1].champs);
  const vu = await coupeAffichee(p);
  for (const t of ['coping', 'ramp 2.50', 'L 8.00 m', '1.85']) assert.ok(vu.textes.includes(t), `${t} in ${vu.textes}`);
  await p.close();
});

test('pictograms for the element kinds, none for a free surface', async () => {
  const p = await b.page();
  const r = await p.evaluate(() => {
    const P = window.QV_PICTO;
    return { kinds: P.kinds.map((k) => [k, P.creer(k, 'picto').querySelectorAll('path').length > 0]), libre: P.creer('libre', 'picto') };
  });
  assert.deepEqual(r.kinds.map((k) => k[0]), ['droit', 'angle', 'roman', 'droitExt', 'romanExt', 'poly', 'plage', 'coffre', 'bac']);
  assert.ok(r.kinds.every((k) => k[1]));
  assert.equal(r.libre, null);
  await p.close();
});

const etat3d = (p) => p.evaluate(() => window.QV_3D.etat());
// Software WebGL compiles its shaders on the first frames, which can take
// seconds on a loaded machine: the 3D tests wait for two frames drawn.
const deuxImages = (p) => p.evaluate(() => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok))));

test('3D: a scene for every element kind, framing buttons, limits, snapshot, nothing leaks', { timeout: 600000 }, async () => {
  const p = await b.page();
  p.setDefaultTimeout(120000);
  await p.click('#btn3d');
  await p.waitForFunction(() => window.QV_3D.etat().construit);
  await deuxImages(p);
  assert.equal((await etat3d(p)).ok, true, 'WebGL through SwiftShader');

  for (const type of ['droit', 'angle', 'roman', 'romanExt', 'droitExt', 'poly', 'plage', 'coffre', 'bac', 'libre']) {
    await poser(p, { shape: 'rect', items: [{ type }] });
    const e = await etat3d(p);
    assert.equal(e.construit, true, type);
    assert.equal(e.elements, type !== 'libre', type);
    assert.equal(await p.isDisabled('#btnVueElements'), type === 'libre', type);
    await deuxImages(p);
    await p.locator('#c3d').screenshot({ path: path.join(ARTEFACTS, `3d-${type}.png`) });
  }

  // Framing on the elements, then a pool without elements falls back to the pool.
  await poser(p, { items: [{ type: 'plage' }] });
  await p.click('#btnVueElements');
  assert.equal((await etat3d(p)).vueElements, true);
  assert.equal(await p.getAttribute('#btnVueElements', 'aria-pressed'), 'true');
  await poser(p, { items: [] });
  assert.equal((await etat3d(p)).vueElements, false);
  assert.equal(await p.getAttribute('#btnVueBassin', 'aria-pressed'), 'true');

  // Dragging and wheel: the angle stays within 0.3 … 1.42, the zoom within 0.4 … 2.5.
  const boite = await p.locator('#c3d').boundingBox();
  const cx = boite.x + boite.width / 2, cy = boite.y + boite.height / 2;
  await p.mouse.move(cx, cy);
  await p.mouse.down();
  await p.mouse.move(cx + 120, cy + 400, { steps: 5 });
  await p.mouse.up();
  let e = await etat3d(p);
  assert.equal(e.phi, 0.3);
  assert.ok(Math.abs(e.theta - (-0.85 - 0.008 * 120)) < 1e-9, String(e.theta));
  await p.mouse.move(cx, cy + 150);
  await p.mouse.down();
  await p.mouse.move(cx, cy - 250, { steps: 5 });
  await p.mouse.up();
  assert.equal((await etat3d(p)).phi, 1.42);
  await p.mouse.move(cx, cy);
  for (let i = 0; i < 40; i++) await p.mouse.wheel(0, 100);
  assert.equal((await etat3d(p)).zoom, 2.5);
  for (let i = 0; i < 60; i++) await p.mouse.wheel(0, -100);
  assert.equal((await etat3d(p)).zoom, 0.4);
  await p.click('#btnVueBassin');
  assert.equal((await etat3d(p)).zoom, 1, 'choosing a framing resets the zoom');

  // Snapshots: 1600 × 1000 JPEG; none of the elements when there is none.
  await poser(p, { items: [{ type: 'droit' }] });
  const taille = await p.evaluate(async () => {
    const url = window.QV_3D.instantane(false);
    const urlEl = window.QV_3D.instantane(true);
    const img = new Image();
    img.src = url;
    await img.decode();
    return { debut: url.slice(0, 23), l: img.naturalWidth, h: img.naturalHeight, el: typeof urlEl === 'string' };
  });
  assert.deepEqual(taille, { debut: 'data:image/jpeg;base64,', l: 1600, h: 1000, el: true });
  await poser(p, { items: [] });
  assert.equal(await p.evaluate(() => window.QV_3D.instantane(true)), null);
  await p.waitForTimeout(100);
  assert.ok(await p.evaluate(() => { const c = document.getElementById('c3d'); return c.width < 1600 || c.clientWidth >= 1600; }),
    'the canvas goes back to its displayed size');

  // Rebuilding frees the previous geometries and textures.
  // (the renderer counts what it has uploaded, so each count follows a drawn frame)
  await poser(p, { items: [{ type: 'droit' }, { type: 'plage' }, { type: 'romanExt' }] });
  await deuxImages(p);
  const avant = await sansFuite(p, 15);
  assert.ok(avant.geometries > 10, String(avant.geometries));
  assert.deepEqual(p.erreursPage, []);
  await p.close();
});

// `n` rebuilds of the scene shown, each followed by drawn frames (the renderer
// counts what it has uploaded): the geometries and textures it holds stay as
// they were. Gives the counts before.
async function sansFuite(p, n) {
  const avant = await etat3d(p);
  for (let i = 0; i < n; i++) {
    await p.evaluate(() => window.QV_3D.reconstruire());
    await deuxImages(p);
  }
  const apres = await etat3d(p);
  assert.equal(apres.geometries, avant.geometries);
  assert.equal(apres.textures, avant.textures);
  return avant;
}

// One tank whose outer wall is lower than its pool-side wall: the garden
// beyond it is drawn lower, piece by piece as the engine cuts it, with its
// retaining walls; level walls leave the usual garden.
test('3D: the ground beyond a single lower overflow tank is lowered', { timeout: 300000 }, async () => {
  const p = await b.page();
  p.setDefaultTimeout(120000);
  await p.click('#btn3d');
  await p.waitForFunction(() => window.QV_3D.etat().construit);
  const scene = () => p.evaluate(() => {
    const E = window.QV_ECRAN;
    return window.QV_MOTEUR.appeler('dessins', { projet: E.projet, lang: E.lang(), loc: E.loc(), quoi: 'scene' }).scene;
  });
  const bassin = { shape: 'rect', fond: 'zones', L: 8, l: 4, h1: 1.25, h2: 1.85, a: 3, b: 2.5, c: 2.5 };
  await poser(p, { ...bassin, items: [{ type: 'bac', place: 'larg_gb', lbac: 3, lb: 0.5, hB: 0.6, hE: 0.6 }] });
  const niveau = await etat3d(p);
  assert.equal((await scene()).abaisse, null);
  await poser(p, { ...bassin, items: [{ type: 'bac', place: 'larg_gb', lbac: 3, lb: 0.5, hB: 0.9, hE: 0.3 }] });
  const s = await scene();
  assert.equal(s.abaisse.d, 0.6);
  const e = await etat3d(p);
  assert.equal(e.construit, true);
  const a = s.abaisse;
  // The usual garden is one paving, one lawn and four hedges.
  assert.equal(e.maillages - niveau.maillages, a.dallage.length + a.pelouse.length + a.haies.length + a.murs.length - 6);
  // Seen from beyond the tank, a little closer: the tank over its lower outer
  // wall, the lower paving and a retaining wall beside it.
  const boite = await p.locator('#c3d').boundingBox();
  const cx = boite.x + boite.width / 2, cy = boite.y + boite.height / 2;
  await p.mouse.move(cx, cy);
  await p.mouse.down();
  await p.mouse.move(cx - 130, cy - 20, { steps: 3 });
  await p.mouse.up();
  for (let i = 0; i < 2; i++) await p.mouse.wheel(0, -100);
  await deuxImages(p);
  await p.locator('#c3d').screenshot({ path: path.join(ARTEFACTS, '3d-bac-abaisse.png') });
  // Rebuilding the lowered garden frees what it replaces (counted in the
  // same view: the renderer uploads only what it draws).
  await p.evaluate(() => window.QV_3D.reconstruire());
  await deuxImages(p);
  await sansFuite(p, 5);
  assert.deepEqual(p.erreursPage, []);
  await p.close();
});

test('3D: edits are gathered into one rebuild 120 ms after the last one', async () => {
  const p = await b.page();
  const r = await p.evaluate(async () => {
    const V = window.QV_3D;
    const n0 = V.etat().reconstructions;
    for (let i = 0; i < 5; i++) {
      window.__ecran.projet().L = 8 + i / 10;
      window.__ecran.recalculer();
      await new Promise((ok) => setTimeout(ok, 30));
    }
    const pendant = V.etat().reconstructions - n0;
    const attente = V.etat().enAttente;
    await new Promise((ok) => setTimeout(ok, 250));
    return { pendant, attente, apres: V.etat().reconstructions - n0 };
  });
  assert.deepEqual(r, { pendant: 0, attente: true, apres: 1 });
  await p.close();
});

test('3D: without WebGL the panel says the preview is unavailable', async () => {
  const nav = await launchBrowser({ args: ['--disable-webgl', '--disable-3d-apis'] });
  try {
    const { openPage, auMetre } = await import('./lib.mjs');
    const p = await openPage(nav, { url: `http://127.0.0.1:${PORT}/?lang=fr` });
    await p.waitForFunction(() => document.documentElement.classList.contains('qv-pret'));
    await auMetre(p);
    await p.click('#btn3d');
    assert.equal(await p.isVisible('#msg3d'), true);
    assert.equal(await p.textContent('#msg3d'), 'Aperçu 3D indisponible sur cet appareil.');
    assert.equal(await p.evaluate(() => window.QV_3D.instantane(false)), null);
    assert.equal((await p.evaluate(() => window.QV_3D.etat())).ok, false);
    assert.deepEqual(p.erreursPage, []);
  } finally {
    await nav.close();
  }
});
