// The catalogue's two copies (the engine's and the page's gammes.js) come from
// one data file and stay equal; shared colour lists stay one array in the page.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');
const { spawnSync } = require('node:child_process');
const { moteur, RACINE, WWW } = require('./moteur.cjs');

const DONNEES = path.join(RACINE, 'engine/data/catalogue.json');

// QV_DATA as the page gets it: the staged gammes.js run in a window of its own.
function qvData(moteurPage) {
  const fenetre = { QV_MOTEUR: moteurPage };
  vm.runInNewContext(fs.readFileSync(path.join(WWW, 'gammes.js'), 'utf8'), { window: fenetre });
  return fenetre.QV_DATA;
}

test('the engine source compiled from the data file is up to date', () => {
  const r = spawnSync(process.execPath, [path.join(RACINE, 'scripts/gen-catalogue.mjs'), '--check'], { encoding: 'utf8' });
  assert.equal(r.status, 0, r.stderr);
});

test('the page and the engine hold the same catalogue', async () => {
  const m = await moteur();
  const page = JSON.parse(JSON.stringify(qvData()));
  const engine = m.appeler('catalogue', {});
  assert.deepEqual(page, engine);
  assert.deepEqual(Object.keys(page.gammes), Object.keys(engine.gammes), 'range order');
  assert.equal(Object.keys(page.gammes).length, 70);
  assert.equal(Object.keys(page.fabs).length, 11);
});

test('a shared list is one array in the page, and a copy is not', () => {
  const D = qvData();
  const brut = JSON.parse(fs.readFileSync(DONNEES, 'utf8'));
  let partages = 0;
  for (const [k, g] of Object.entries(brut.gammes)) {
    if (typeof g.col === 'string') {
      assert.equal(D.gammes[k].col, D.palettes[g.col.slice(1)], k);
      partages++;
    } else {
      for (const p of Object.values(D.palettes)) assert.notEqual(D.gammes[k].col, p, k);
    }
  }
  for (const [k, f] of Object.entries(brut.fabs)) {
    if (typeof f.ad.col === 'string') assert.equal(D.fabs[k].ad.col, D.palettes[f.ad.col.slice(1)], k);
  }
  assert.ok(partages >= 14);
  // The page finds a manufacturer's anti-slip range by identity, as the engine does.
  const gammeAd = (fab) => Object.keys(D.gammes).find((g) => D.gammes[g].col === D.fabs[fab].ad.col) || '';
  assert.deepEqual(['cgt', 'sika', 'delifol', 'hydroflex', 'proflex', 'autre'].map(gammeAd),
    ['aquastone', 'sikare', 'delng', 'hydstd', 'proverni', '']);
  assert.deepEqual(D.gammes.sika15.col, D.fabs.sika.ad.col);
});

test('the page cannot alter the catalogue', () => {
  const D = qvData();
  assert.throws(() => { 'use strict'; D.gammes.aquacolor.nom = 'x'; }, { name: 'TypeError' });
  assert.throws(() => { 'use strict'; D.palettes.delifolNG.push(['Rose', '', '#ff00ff']); }, { name: 'TypeError' });
  assert.equal(D.gammes.delng.col.length, 10);
});

test('links are asked of the engine, and absent until it is ready', async () => {
  const appels = [];
  const faux = { appeler: (nom, args) => { appels.push([nom, JSON.parse(JSON.stringify(args))]); return { r: 'https://exemple.test/' + args.op }; } };
  const D = qvData(faux);
  assert.equal(D.fiche('aquacolor', 'White'), 'https://exemple.test/fiche');
  assert.equal(D.ficheAd('cgt', 'Silver'), 'https://exemple.test/ficheAd');
  assert.deepEqual(appels, [['catalogue', { op: 'fiche', gamme: 'aquacolor', coloris: 'White' }],
    ['catalogue', { op: 'ficheAd', fab: 'cgt', coloris: 'Silver' }]]);
  assert.equal(qvData().fiche('aquacolor', 'White'), '');
  assert.deepEqual([...Object.keys(D)].sort(), ['fabs', 'fiches', 'fichesAd', 'gammes', 'mix', 'palettes']);
});

test('malformed catalogue data is refused with the place of the fault', async () => {
  const { compiler } = await import(path.join(RACINE, 'scripts/gen-catalogue.mjs'));
  const base = () => JSON.parse(fs.readFileSync(DONNEES, 'utf8'));
  const cas = [
    ['unknown shared list', (d) => { d.gammes.delng.col = '@rien'; }, /palette inconnue « @rien » \(gamme delng\)/],
    ['unknown shade', (d) => { d.gammes.aquacolor.col[1][2] = 'sablé'; }, /teinte inconnue « sablé » \(gamme aquacolor \/ Sand\)/],
    ['malformed display colour', (d) => { d.gammes.aquacolor.col[1][2] = '#e4d4b'; }, /teinte inconnue/],
    ['colour twice in a list', (d) => { d.gammes.ren1000.col.push(['Sable', '', 'sable']); }, /coloris en double « Sable » \(gamme ren1000\)/],
    ['range of an unknown manufacturer', (d) => { d.gammes.ren1000.fab = 'renault'; }, /gamme ren1000 : fabricant inconnu/],
    ['no roll width', (d) => { d.gammes.ren1000.laizes = []; }, /gamme ren1000 : laizes/],
    ['width written with a comma', (d) => { d.gammes.ren1000.laizes = ['1,65']; }, /gamme ren1000 : laizes/],
    ['tile without size', (d) => { d.gammes.renvogue.motif = { type: 'tile', w: 0, h: 0.15 }; }, /dalle sans dimensions/],
    ['laying direction of an unknown colour', (d) => { d.sens.fixe.aquadecor.push('Fidji Rouge'); }, /sens de coupe aquadecor : coloris inconnu Fidji Rouge/],
    ['laying direction of an unknown range', (d) => { d.sens.horsTable.push('zzz'); }, /sens de coupe : gamme inconnue zzz/],
    ['link to an unknown colour', (d) => { d.fiches.aquacolor.c.Rose = ''; }, /fiche aquacolor : coloris inconnu Rose/],
    ['anti-slip link to another maker’s range', (d) => { d.fichesAd.cgt = 'renrelief'; }, /lien antidérapant cgt → renrelief/],
    ['colour group naming an absent colour', (d) => { d.gammes.elbsupra.groupesColoris['SUPRA PRINT (imprimés)'].push('Rose'); }, /groupe SUPRA PRINT/],
    ['unused shared list', (d) => { d.palettes.orpheline = []; }, /palette orpheline inutilisée/],
  ];
  assert.doesNotThrow(() => compiler(base()));
  for (const [nom, casser, attendu] of cas) {
    const d = base();
    casser(d);
    assert.throws(() => compiler(d), attendu, nom);
  }
});
