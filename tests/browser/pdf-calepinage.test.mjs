// The roll cutting document, produced by the real page on the real host from
// the engine's cutting plan, caught as a download and read back with poppler's
// pdftotext. The first pages of each file are kept as PNG under
// $QV_BUILD/artefacts for a look by eye.
import test from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import { ORIGINE } from './lib.mjs';
import { ouvrirPageDuFichier, poser as poserProjet, texteDuPdf } from './page-fichier.mjs';

let fichier;
let page;
let ARTEFACTS;
let TMP;
test.before(async () => {
  fichier = await ouvrirPageDuFichier('qv-calep-');
  ({ page, artefacts: ARTEFACTS, tmp: TMP } = fichier);
});
test.after(() => fichier && fichier.fermer());

// The 8 × 4 flat pool 1.25 m deep, one membrane, 1.65 × 25 rolls, 5 cm overlap.
const BASSIN_8X4 = { shape: 'rect', L: 8, l: 4, fond: 'plat', h1: 1.25, h2: 1.25, items: [], fondMeme: true, laize: '1.65', rouleau: 25, recouv: 5, pied: 10 };
// Best fit needs three rolls where two hold every strip.
const BASSIN_ECONOMIE = { shape: 'rect', L: 8.7, l: 3.8, fond: 'zones', h1: 1.28, h2: 1.54, a: 2.2, b: 1.9, diamant: false, items: [], fondMeme: true, laize: '1.65', rouleau: 25, recouv: 6, pied: 10 };

const poser = (modif) => poserProjet(page, modif);

const lire = texteDuPdf;

const cliquer = (sel) => page.evaluate((s) => document.querySelector(s).click(), sel);

// Clicks a button, waits for the saved file and reads it back.
async function produire(nom, bouton = '#btnCalep') {
  await page.evaluate(() => { document.getElementById('msgPdf').textContent = ''; });
  const [dl] = await Promise.all([page.waitForEvent('download', { timeout: 120000 }), cliquer(bouton)]);
  const fichier = path.join(TMP, dl.suggestedFilename());
  await dl.saveAs(fichier);
  await page.waitForFunction(() => /Calepinage enregistré/.test(document.getElementById('msgPdf').textContent));
  execFileSync('pdftoppm', ['-png', '-r', '50', '-l', '4', fichier, path.join(ARTEFACTS, 'pdf-calepinage-' + nom)]);
  assert.equal(fs.readFileSync(fichier).subarray(0, 5).toString(), '%PDF-');
  const plan = await page.evaluate(() => window.__calep.dernier());
  const lu = lire(fichier);
  fs.writeFileSync(path.join(ARTEFACTS, 'pdf-calepinage-' + nom + '.txt'), lu.texte);
  return { nomFichier: dl.suggestedFilename(), plan, ...lu };
}

const contient = (d, textes) => { for (const s of textes) assert.ok(d.plat.includes(s), `missing "${s}"`); };

test('8 × 4 pool: two rolls of 24.30 m and 20.25 m, bars and cut tables, laying plan with references, 3D views, file name', async () => {
  await poser({ ...BASSIN_8X4, client: { nom: 'Élodie Martin', date: '2026-03-04', ref: 'D-0042' }, ent: { nom: 'Piscines du Lac', forme: 'SARL' } });
  const d = await produire('8x4');
  assert.equal(d.nomFichier, 'Calepinage-Elodie-Martin-2026-03-04.pdf');
  contient(d, [
    'CALEPINAGE DES ROULEAUX', 'Piscines du Lac SARL', 'Client : Élodie Martin', 'Réf. D-0042',
    'Rouleaux de 25,00 m · recouvrement 5 cm · pied 10 cm (accroche comprise) · débord de fond',
    'Longueurs de coupe recouvrements compris.', 'Parois de largeur : + 10 cm (recouvrement normé des angles).',
    'Murs et fond : ', '2 rouleau(x) de 1,65 × 25,00 m · optimum',
    'coupé 44,55 m · reste en fin de rouleau 5,45 m · métré (avec chutes et façonnage) : 2 rouleau(x)',
    'Rouleau 1 / 2', 'utilisé 24,30 m · reste 0,70 m', 'Rouleau 2 / 2', 'utilisé 20,25 m · reste 4,75 m',
    'N° Coupe', 'Longueur', 'Sur le rouleau', 'Paroi longue 1, bande 1', 'Paroi de largeur 2, bande 1', '20,20 – 24,30 m',
    'Fond, lé 5 / 5', '16,20 – 20,25 m', 'laize 1,65 m',
    'PLAN DE POSE', 'Repère : R2 · 1.3', 'Vue de dessus, parois rabattues autour du fond',
    'Fond · 8,00 × 4,00 m · posé dans le sens de la largeur',
    'VUE 3D', 'Vue depuis l’angle', 'Calepinage · Élodie Martin',
  ]);
  // Rolls: walls 8.05 + 8.05 + 4.10 + 4.10 in the first, the five floor strips in the second.
  const g = d.plan.groupes;
  assert.equal(g.length, 1);
  assert.deepEqual(g[0].rolls.map((r) => r.les.map((le) => le.lg)), [[8.05, 8.05, 4.1, 4.1], [4.05, 4.05, 4.05, 4.05, 4.05]]);
  // Length column (not the end of a "start – end" span).
  assert.equal((d.plat.match(/(?<!– )\b8,05 m/g) || []).length, 2);
  assert.equal((d.plat.match(/(?<!– )\b4,05 m/g) || []).length, 5);
  // Every wall band and floor strip of the laying plan names the cut it comes from.
  for (const s of ['bande 1 : R1 · 1', 'bande 1 : R1 · 4', 'lé 1 : R2 · 1', 'lé 5 : R2 · 5']) assert.ok(d.plat.includes(s), `laying plan: missing "${s}"`);
  // Cutting sheet, laying plan, 3D views; no element page without elements.
  assert.equal(d.pages.length, 3);
  assert.ok(!d.plat.includes('ÉLÉMENT'));
  d.pages.forEach((p, i) => assert.ok(p.includes(`${i + 1} / 3`), `page number on page ${i + 1}`));
});

test('a record with a straight step: element pieces referenced, one page at scale, the scale the longest and widest pieces give', async () => {
  await poser({ ...BASSIN_8X4, L: 10, l: 5, fond: 'pente', h1: 1.1, h2: 1.9, items: [{ type: 'droit', w: 2, n: 3, g: 0.35, hc: 0.22, H: 1.1, joues: 0 }] });
  const d = await produire('escalier');
  contient(d, ['Pièces des éléments (escaliers, banquette, bacs…)', 'ÉLÉMENT', 'Escalier droit 1', 'Emplacement dans le bassin (vue de dessus, petit bain à droite)',
    'contremarche 1', 'dessus de marche 1']);
  // The scale from the pieces the engine cut for the element.
  const pieces = d.plan.groupes.flatMap((g) => g.rolls.flatMap((r) => r.les.flatMap((le) => (le.pcs.length ? le.pcs : [le]).filter((p) => p.pl && p.pl.t === 'elt'))));
  assert.ok(pieces.length >= 6, 'three risers and three treads');
  const s = Math.min(170 / Math.max(...pieces.map((p) => p.lg)), 32 / Math.max(...pieces.map((p) => p.w)), 45);
  assert.ok(d.plat.includes(`Pièces (${pieces.length}) · échelle 1 / ${Math.round(1000 / s)}`), 'pieces count and scale');
  const elementPages = d.pages.filter((p) => p.includes('ÉLÉMENT'));
  assert.equal(elementPages.length, 1);
  // Each piece drawn at scale carries its own cut reference, the one the
  // laying plan's piece list gives for it.
  const refs = (p) => [...p.matchAll(/([RS]\d+ · \d+(?:\.\d+)?)/g)].map((m) => m[1]);
  const surPage = refs(elementPages[0]);
  assert.equal(new Set(surPage).size, pieces.length);
  const pose = d.pages.find((p) => p.includes('PLAN DE POSE'));
  const liste = pose.slice(pose.indexOf('Pièces des éléments'));
  assert.deepEqual(new Set(refs(liste)), new Set(surPage));
});

test('a packing with fewer rolls: shown as a saving, offered by one action, printed as optimum when taken', async () => {
  await poser(BASSIN_ECONOMIE);
  const d = await produire('economie');
  const g = d.plan.groupes[0];
  assert.equal(g.rolls.length, 3);
  assert.equal(g.optimum.economie, 1);
  contient(d, ['3 rouleau(x) de 1,65 × 25,00 m', 'rangement possible en 2 rouleau(x) : 1 rouleau(x) en moins', 'Rouleau 3 / 3']);
  assert.ok(!d.plat.includes('· optimum'));
  // The offer stands beside the message, with the saving.
  assert.equal(await page.evaluate(() => document.getElementById('offreCalep').hidden), false);
  assert.equal(await page.evaluate(() => document.getElementById('offreCalepTexte').textContent), 'Rangement possible en 2 rouleau(x) au lieu de 3 : 1 rouleau(x) en moins.');
  const o = await produire('economie-pris', '#btnCalepMoins');
  const go = o.plan.groupes[0];
  assert.equal(go.rolls.length, 2);
  assert.equal(go.optimum.applique, true);
  contient(o, ['2 rouleau(x) de 1,65 × 25,00 m · optimum', 'rangement optimisé : 1 rouleau(x) en moins que le rangement standard', 'Rouleau 2 / 2']);
  assert.ok(!o.plat.includes('Rouleau 3 / 3'));
  // Same strips, other rolls: nothing cut is lost.
  const lg = (gr) => gr.rolls.flatMap((r) => r.les.map((le) => le.nom)).sort();
  assert.deepEqual(lg(go), lg(g));
  for (const r of go.rolls) assert.ok(r.utilise <= 25 + 1e-9 && r.reste >= -1e-9);
  assert.equal(await page.evaluate(() => document.getElementById('offreCalep').hidden), true, 'no offer once taken');
  // The default packing stays best fit on the next click.
  const e = await produire('economie-defaut');
  assert.equal(e.plan.groupes[0].rolls.length, 3);
});

test('no dimensions: a single page with the header and the no-cut message', async () => {
  await poser({ ...BASSIN_8X4, L: 0, l: 0 });
  const d = await produire('vide');
  assert.equal(d.pages.length, 1);
  contient(d, ['CALEPINAGE DES ROULEAUX', 'Aucune coupe : renseignez les dimensions du bassin.']);
  assert.ok(!d.plat.includes('PLAN DE POSE'));
});

test('failures: nothing saved and the message says why', async () => {
  await poser(BASSIN_8X4);
  const cas = [
    { nom: 'no downloads facade', prep: () => { window.__q = window.quorin; window.quorin = undefined; }, msg: 'L’enregistrement de fichiers n’est pas disponible dans cette vue.' },
    { nom: 'engine refuses the plan', prep: () => { const M = window.QV_MOTEUR; window.__a = M.appeler; M.appeler = (n, a) => (n === 'plan' ? { erreur: 'x' } : window.__a.call(M, n, a)); }, msg: 'Le PDF n’a pas pu être généré.' },
    { nom: 'save declined', prep: () => { window.__q = window.quorin; window.quorin = { use: () => ({ save: () => Promise.reject(Object.assign(new Error('x'), { name: 'AbortError' })) }) }; }, msg: 'Enregistrement annulé' },
    { nom: 'no PDF library', prep: () => { window.__j = window.jspdf; window.jspdf = undefined; }, msg: 'Le module PDF ne s’est pas chargé. Rechargez la page.' },
  ];
  for (const c of cas) {
    await page.evaluate(() => { document.getElementById('msgPdf').textContent = ''; });
    await page.evaluate(c.prep);
    try {
      await cliquer('#btnCalep');
      await page.waitForFunction((m) => document.getElementById('msgPdf').textContent === m, c.msg, { timeout: 20000 }).catch(() => {});
      assert.equal(await page.evaluate(() => document.getElementById('msgPdf').textContent), c.msg, c.nom);
    } finally {
      await page.evaluate(() => {
        if (window.__q !== undefined) { window.quorin = window.__q; delete window.__q; }
        if (window.__a) { window.QV_MOTEUR.appeler = window.__a; delete window.__a; }
        if (window.__j) { window.jspdf = window.__j; delete window.__j; }
      });
    }
  }
});

test('in German: the document and the offer in the interface language', async () => {
  await page.goto(`${ORIGINE}/?lang=de`);
  await page.waitForFunction(() => document.documentElement.classList.contains('qv-pret'));
  await poser(BASSIN_ECONOMIE);
  await page.evaluate(() => { document.getElementById('msgPdf').textContent = ''; });
  const [dl] = await Promise.all([page.waitForEvent('download', { timeout: 120000 }), cliquer('#btnCalep')]);
  const fichier = path.join(TMP, 'de-' + dl.suggestedFilename());
  await dl.saveAs(fichier);
  const d = lire(fichier);
  for (const s of ['ZUSCHNITTPLAN DER ROLLEN', 'Rolle 1 / 3', 'VERLEGEPLAN', 'Aufteilung auf 2 Rolle(n) möglich: 1 Rolle(n) weniger']) assert.ok(d.plat.includes(s), `missing "${s}"`);
  for (const s of ['rouleau', 'Rouleau', 'bande du haut', 'Paroi longue']) assert.ok(!d.plat.includes(s), `French left: "${s}"`);
  assert.equal(await page.evaluate(() => document.getElementById('offreCalepTexte').textContent), 'Die Bahnen passen auf 2 Rolle(n) statt 3: 1 Rolle(n) weniger.');
  await page.goto(`${ORIGINE}/?lang=fr`);
  await page.waitForFunction(() => document.documentElement.classList.contains('qv-pret'));
});

// The dictionary knows "Fond" ("Boden"): a free surface named so keeps its name.
test('in German: a free surface\'s name is printed as typed', async () => {
  await page.goto(`${ORIGINE}/?lang=de`);
  await page.waitForFunction(() => document.documentElement.classList.contains('qv-pret'));
  try {
    await poser({ ...BASSIN_8X4, items: [{ type: 'libre', nom: 'Fond', m2: 2.37 }] });
    const [dl] = await Promise.all([page.waitForEvent('download', { timeout: 120000 }), cliquer('#btnCalep')]);
    const fichier = path.join(TMP, 'de-libre-' + dl.suggestedFilename());
    await dl.saveAs(fichier);
    const d = lire(fichier);
    assert.ok(d.plat.includes('Fond: 2,37 m²'), d.plat);
    assert.ok(!d.plat.includes('Boden: 2,37'));
  } finally {
    await page.goto(`${ORIGINE}/?lang=fr`);
    await page.waitForFunction(() => document.documentElement.classList.contains('qv-pret'));
  }
});
