// The customer's measurement and quote PDF, produced by the real page on the
// real host for a table of records, caught as a download and read back with
// poppler (pdftotext, pdfimages). The first pages of each file are kept as PNG
// under $QV_BUILD/artefacts for a look by eye.
import test from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import { ouvrirPageDuFichier, poser as poserProjet, texteDuPdf } from './page-fichier.mjs';

let fichier;
let page;
let ARTEFACTS;
let TMP;
test.before(async () => {
  fichier = await ouvrirPageDuFichier('qv-pdf-');
  ({ page, artefacts: ARTEFACTS, tmp: TMP } = fichier);
});
test.after(() => fichier && fichier.fermer());

const TARIFS = { KVPPARTICU: 30, posefeutre: 6, Marcheescalier: 45, deposeevac: 8, F_aquacolor: 19.9, poserails: 4.5 };
// What a later invoice needs of the client: without it the completion dialog comes first.
const COMPLET = { mail: 'client@exemple.fr', adr: '3 rue des Lilas', ville: '69000 Lyon', chantier: 'Villa Les Pins' };

const poser = (modif) => poserProjet(page, modif);

function lire(fichier) {
  const { texte, pages } = texteDuPdf(fichier);
  const images = execFileSync('pdfimages', ['-list', fichier], { encoding: 'utf8' }).split('\n').slice(2).filter(Boolean)
    .map((l) => l.trim().split(/\s+/)).map((c) => ({ page: Number(c[0]), type: c[2], l: Number(c[3]), h: Number(c[4]), enc: c[8] }));
  return { texte, pages, images, plat: texte.replace(/\s+/g, ' '), flux: flux(fs.readFileSync(fichier)) };
}

// The drawing operators of every page, inflated (the document is compressed).
function flux(octets) {
  const out = [];
  const brut = octets.toString('latin1');
  for (let i = brut.indexOf('stream'); i >= 0; i = brut.indexOf('stream', i + 6)) {
    if (brut.slice(i - 3, i) === 'end') continue;
    const debut = i + 6 + (brut[i + 6] === '\r' ? 2 : 1);
    const fin = brut.indexOf('endstream', debut);
    try { out.push(zlib.inflateSync(octets.subarray(debut, fin)).toString('latin1')); } catch { /* an image */ }
  }
  return out.join('\n');
}

// Clicks a document button and returns the saved file read back.
async function produire(nom, bouton = '#btnPdf') {
  await page.evaluate(() => { document.getElementById('msgPdf').textContent = ''; });
  const [dl] = await Promise.all([page.waitForEvent('download', { timeout: 120000 }), cliquer(bouton)]);
  const fichier = path.join(TMP, dl.suggestedFilename());
  await dl.saveAs(fichier);
  await page.waitForFunction(() => /PDF enregistré/.test(document.getElementById('msgPdf').textContent));
  execFileSync('pdftoppm', ['-png', '-r', '50', '-l', '2', fichier, path.join(ARTEFACTS, 'pdf-client-' + nom)]);
  assert.deepEqual(fs.readFileSync(fichier).subarray(0, 5).toString(), '%PDF-');
  return { nomFichier: dl.suggestedFilename(), ...lire(fichier) };
}

// The result sheet may sit in a step that is not shown; the button's own click runs.
const cliquer = (sel) => page.evaluate((s) => document.querySelector(s).click(), sel);
const nbLignes = () => page.evaluate(() => window.__ecran.calcul().devis.length);
const lettres = (s) => s.replace(/\s+/g, ' ');

test('measurement and quote: parties, pool sheet, totals, deposit with one option, legal mentions, file name', async () => {
  await poser({
    tarifs: TARIFS, tva: '20', ctype: 'part',
    client: { ...COMPLET, nom: 'Élodie Martin', date: '2026-03-04', notes: 'Accès par le portail nord', horsEtab: true },
    ent: { nom: 'Piscines du Lac SARL', forme: 'SARL', acompte: '30', siret: '123456789', ape: '4322B', mediateur: 'CM2C', assur: 'Acme Assurances, Paris', assurnum: 'C-42' },
    opts: { feutre: true, depose: false },
  });
  const d = await produire('defaut');
  assert.equal(d.nomFichier, 'Metre-PVC-Elodie-Martin-2026-03-04.pdf');
  const t = d.plat;
  for (const s of ['Métré membrane PVC armé', 'Fiche technique du bassin et quantités de membrane', 'POSEUR', 'CLIENT', 'Élodie Martin',
    'Chantier : Villa Les Pins', 'MEMBRANES ET COLORIS', 'COTES DU BASSIN', 'Rectangulaire', '8,00 m × 4,00 m', 'Plan et coupe', 'Surface nette développée',
    'Matière lisse', 'DEVIS', 'Désignation', 'Total TTC', 'Option feutre', 'Récapitulatif', 'Total avec option', 'Conditions de règlement',
    'Accès par le portail nord', 'Conditions et mentions légales', 'Bon pour accord', 'Lu et approuvé', 'délai de rétractation de 14 jours',
    'Médiation de la consommation', 'CM2C', 'contrat n° C-42', 'Pose selon NF T54-804 (2019) : recouvrement 5 cm']) {
    assert.ok(t.includes(s), `missing "${s}"`);
  }
  assert.ok(!t.includes('Piscines du Lac SARL SARL'), 'the legal form is not written twice');
  assert.ok(t.includes('Pour Piscines du Lac SARL'));
  // Figures: the engine's, with the deposit on the total without options.
  const f = await page.evaluate(() => window.QV_MOTEUR.appeler('pdf-montants', { projet: window.__ecran.projet(), calcul: window.__ecran.calcul() }));
  const eur = (x) => new Intl.NumberFormat('fr-FR', { style: 'currency', currency: 'EUR' }).format(x).replace(/\s/g, ' ');
  assert.equal(f.options.length, 1);
  assert.ok(t.includes(`Acompte de 30 % à la signature, soit ${eur(f.acompte.sansOption)} TTC sans option (${eur(f.acompte.avecOptions)} TTC avec option). Solde`), 'deposit sentence');
  assert.ok(t.includes(eur(f.total.ttc)) && t.includes(eur(f.sansOption.ttc)));
  // Two numberings: measurement pages "k / n" and quote pages "Devis · k / n".
  const nd = d.pages.filter((p) => /Devis · \d+ \/ \d+/.test(p)).length;
  const nm = d.pages.length - nd;
  assert.ok(nm >= 2 && nd >= 1);
  assert.ok(d.pages[0].includes(`1 / ${nm}`));
  assert.ok(d.pages[nm].includes(`Devis · 1 / ${nd}`));
  // The 3D picture when the preview can give one: exactly one JPEG of 1600 × 1000.
  const webgl = await page.evaluate(() => { const c = document.createElement('canvas'); return !!(c.getContext('webgl') || c.getContext('experimental-webgl')); });
  const jpeg = d.images.filter((i) => i.enc === 'jpeg');
  const instantane = await page.evaluate(() => !!(window.QV_3D && typeof window.QV_3D.instantane === 'function' && window.QV_3D.instantane()));
  if (webgl && instantane) assert.deepEqual(jpeg.map((i) => [i.l, i.h]), [[1600, 1000]]);
  else assert.equal(jpeg.length, 0);
});

test('quote alone: VAT rates, line including VAT rounded from the cent, company form added once, reverse charge', async () => {
  const cas = [
    { tva: '10', pu: 123.45, ht: '123,45 €', ttc: '135,80 €', lib: 'TVA 10 %' },
    { tva: '20', pu: 123.45, ht: '123,45 €', ttc: '148,14 €', lib: 'TVA 20 %' },
    { tva: '5.5', pu: 99.99, ht: '99,99 €', ttc: '105,49 €', lib: 'TVA 5,5 %' },
  ];
  for (const c of cas) {
    await poser({ tarifs: {}, tva: c.tva, ctype: 'part', opts: { feutre: false, depose: false, fournir: false, rails: false },
      extras: [{ lib: 'Ligne témoin', qte: 1, pu: c.pu, u: 'u' }], client: { nom: 'Test', date: '2026-05-06' },
      ent: { nom: 'Piscines du Lac SARL', forme: 'SAS', acompte: '0' } });
    const d = await produire('devis-' + c.tva, '#btnPdfDevis');
    assert.equal(d.nomFichier, 'Devis-Test-2026-05-06.pdf');
    const ligne = d.texte.split('\n').find((l) => l.includes('Ligne témoin'));
    assert.ok(ligne && ligne.includes(c.ht) && ligne.includes(c.ttc), `${c.tva}: ${ligne}`);
    assert.ok(d.plat.includes(c.lib), c.lib);
    assert.ok(d.plat.includes('Piscines du Lac SARL SAS'));
    assert.ok(!d.plat.includes('Métré membrane PVC armé'), 'no measurement pages');
    assert.ok(d.plat.includes('Règlement à la date d’échéance figurant sur la facture, sans escompte.'));
    assert.equal(d.images.length, 0);
  }
  await poser({ tva: '0', ctype: 'pro', client: { regimeTva: 'autoliquidation', tvaintra: 'FR12345678901' } });
  const d = await produire('autoliquidation', '#btnPdfDevis');
  assert.ok(d.plat.includes('Autoliquidation'));
  assert.ok(d.plat.includes('FR12345678901'));
  assert.ok(d.plat.includes('pénalités au taux de trois fois'));
});

test('two option sections: "avec options"; signs outside Latin-1 dropped, € ’ … kept', async () => {
  await poser({ tarifs: TARIFS, tva: '20', ctype: 'part', extras: [], opts: { feutre: true, depose: true, fournir: true },
    client: { nom: 'Ωmega Δelta’s…', date: '2026-01-02', notes: 'Prix ≥ 100 € — œuvre √2 π' }, ent: { nom: 'Bleu', forme: '', acompte: '40' } });
  const d = await produire('options');
  const t = d.plat;
  assert.ok(t.includes('Total avec options'));
  assert.match(t, /TTC sans option \([^)]*TTC avec options\)\. Solde/);
  assert.ok(t.includes('mega elta’s…'), 'Greek letters dropped, apostrophe and ellipsis kept');
  assert.ok(!/[ΩΔ]/.test(t));
  assert.ok(t.includes('Prix >= 100 € — oeuvre rac2 pi'));
  assert.ok(t.includes('d’ancien revêtement PVC'), 'old lining in the waste mention');
  assert.equal(d.nomFichier, 'Metre-PVC-mega-elta-s-2026-01-02.pdf');
});

test('a long quote breaks across pages: header repeated, quote pages numbered 1 / n … n / n', async () => {
  const extras = Array.from({ length: 60 }, (_, i) => ({ lib: `Article supplémentaire numéro ${i + 1}`, qte: i + 1, pu: 10 + i, u: 'u' }));
  await poser({ tarifs: TARIFS, tva: '20', extras, client: { nom: 'Long', date: '2026-02-03', notes: '' }, ent: { nom: 'Bleu', acompte: '30' } });
  const d = await produire('long', '#btnPdfDevis');
  const n = d.pages.length;
  assert.ok(n >= 3, `${n} pages`);
  d.pages.forEach((p, i) => {
    assert.ok(p.includes(`Devis · ${i + 1} / ${n}`), `page ${i + 1}`);
    if (/Article supplémentaire/.test(p)) assert.ok(/Désignation\s+Qté\s+Unité\s+PU HT\s+Total HT\s+TVA\s+Total TTC/.test(p), `header on page ${i + 1}`);
  });
  for (let i = 1; i <= 60; i++) assert.ok(d.plat.includes(`Article supplémentaire numéro ${i} `), `line ${i}`);
});

test('messages: empty quote alone refused, measurement without quote keeps its own footers, no facade', async () => {
  await poser({ tarifs: {}, extras: [], opts: { feutre: false, depose: false, fournir: false, rails: false }, client: { nom: 'Vide', date: '2026-02-03' } });
  if ((await nbLignes()) === 0) {
    await cliquer('#btnPdfDevis');
    await page.waitForFunction(() => document.getElementById('msgPdf').textContent === 'Le devis est vide : saisissez vos prix dans la grille de tarifs.');
    const d = await produire('sans-devis');
    assert.ok(!d.plat.includes('DEVIS'));
    assert.ok(d.plat.includes('Bon pour accord'));
    assert.ok(!/Devis · \d/.test(d.plat));
    const n = d.pages.length;
    d.pages.forEach((p, i) => assert.ok(p.includes(`${i + 1} / ${n}`)));
  }
  await page.evaluate(() => { window.__quorin = window.quorin; window.quorin = undefined; });
  await cliquer('#btnPdf');
  await page.waitForFunction(() => document.getElementById('msgPdf').textContent === 'L’enregistrement de fichiers n’est pas disponible dans cette vue.');
  await page.evaluate(() => { window.quorin = { use: () => ({ save: () => Promise.reject(Object.assign(new Error('x'), { name: 'AbortError' })) }) }; });
  await cliquer('#btnPdf');
  await page.waitForFunction(() => document.getElementById('msgPdf').textContent === 'Enregistrement annulé');
  await page.evaluate(() => { window.quorin = window.__quorin; });
  assert.deepEqual(page.erreursPage, []);
});

test('client record completed first: only the failing fields, saved even when still incomplete, then the PDF', async () => {
  await poser({ tarifs: TARIFS, ctype: 'pro', client: { nom: 'Durand', mail: 'durand@', adr: '', ville: '69000 Lyon', chantier: '', date: '2026-02-03' } });
  await cliquer('#btnPdf');
  await page.waitForFunction(() => document.getElementById('dlgFicheClient')?.open);
  const etat = () => page.evaluate(() => [...document.querySelectorAll('#dlgFicheClient label')].map((l) => [
    l.querySelector('input').dataset.fiche, l.querySelector('input').value, l.querySelector('.erreur')?.textContent || '']));
  assert.ok((await page.textContent('#dlgFicheClient')).includes('Fiche client incomplète'));
  // A professional client needs the site address; the name and the town are fine.
  assert.deepEqual(await etat(), [['mail', 'durand@', 'Adresse e-mail invalide'], ['adr', '', 'Champ obligatoire'], ['chantier', '', 'Champ obligatoire']]);
  assert.equal(await page.evaluate(() => document.activeElement.dataset.fiche), 'mail');
  // Still incomplete: what was typed is kept, the dialog stays with the same fields.
  await page.fill('#dlgFicheClient [data-fiche="adr"]', '12 quai Nord');
  await page.click('#dlgFicheClient button[type="submit"]');
  assert.deepEqual(await etat(), [['mail', 'durand@', 'Adresse e-mail invalide'], ['adr', '12 quai Nord', ''], ['chantier', '', 'Champ obligatoire']]);
  assert.equal(await page.evaluate(() => window.__ecran.projet().client.adr), '12 quai Nord');
  // Cancelling produces nothing and frees the buttons.
  await page.click('#dlgFicheClient button[type="button"]');
  assert.equal(await page.evaluate(() => document.getElementById('dlgFicheClient').open), false);
  await cliquer('#btnPdf');
  await page.waitForFunction(() => document.getElementById('dlgFicheClient')?.open);
  // Cancelled and asked again at once: the close event of the first request,
  // which comes later, leaves the second one open.
  await page.evaluate(async () => {
    document.querySelector('#dlgFicheClient button[type="button"]').click();
    for (let i = 0; i < 20; i++) await Promise.resolve();
    document.getElementById('btnPdf').click();
  });
  await page.waitForTimeout(300);
  assert.equal(await page.evaluate(() => document.getElementById('dlgFicheClient').open), true);
  await page.fill('#dlgFicheClient [data-fiche="mail"]', 'durand@exemple.fr');
  await page.fill('#dlgFicheClient [data-fiche="chantier"]', 'Lot 4');
  const [dl] = await Promise.all([page.waitForEvent('download', { timeout: 120000 }), page.click('#dlgFicheClient button[type="submit"]')]);
  assert.equal(dl.suggestedFilename(), 'Metre-PVC-Durand-2026-02-03.pdf');
  assert.deepEqual(await page.evaluate(() => { const c = window.__ecran.projet().client; return [c.mail, c.adr, c.chantier]; }),
    ['durand@exemple.fr', '12 quai Nord', 'Lot 4']);
  // A private client does not need the site address.
  await poser({ ctype: 'part', client: { chantier: '' } });
  assert.deepEqual(await page.evaluate(() => window.QV_PDF.manquesClient(window.__ecran.projet(), false)), {});
  assert.deepEqual(await page.evaluate(() => window.QV_PDF.manquesClient({ client: { nom: 'a', mail: 'a b@c.fr', adr: 'x', ville: 'Lyon' } }, true)),
    { mail: 'Adresse e-mail invalide', ville: 'Code postal à 5 chiffres puis la ville (ex. 75001 Paris)' });
});

test('pool sheet: one row per element with its place, side, alignment and dimensions as typed', async () => {
  const items = [
    { type: 'droit', w: 1.2, n: 3, g: 0.3, hc: 0.2, sens: 'ld', dist: 1.5 },
    { type: 'angle', n: 3, g: 0.35, hc: 0.25, sens: 'g' },
    { type: 'romanExt', R: 1.5, n: 3, hc: 0.25, place: 'long_g', droites: false, cg: '1' },
    { type: 'droitExt', w: 1.5, n: 3, g: 0.3, hc: 0.25, place: 'larg_d', cd: '0,5' },
    { type: 'poly', nom: 'Modèle Ω-3', forme: 'angle', w: 2, p: 1.2, n: 4, H: 1.25 },
    { type: 'bac', lbac: 4, lb: 0.5, es: '', hB: 0.6, hE: 0.4, place: 'long_d', ali: 'b' },
    { type: 'roman', R: 1.5, n: 3, hc: 0.25, angle: 90, sens: 'd' },
    { type: 'coffre', lm: 4, hm: 1.6, e: 0.2, cote: 'pb' },
    { type: 'libre', nom: 'Niche à volet', m2: 2.5 },
  ];
  await poser({ shape: 'rect', angles: 'pan', r: 0.2, fond: 'zones', diamant: false, items, client: { ...COMPLET, nom: 'Rangs' } });
  const d = await produire('elements');
  const t = d.plat;
  for (const s of [
    'Rectangulaire, pans coupés 0,20 m',
    'Escalier droit 1 1,20 m de large, 3 marches, dessus de marche 0,30 m, contremarche 0,20 m,',
    'sur la longueur de droite, à 1,50 m de la paroi du petit bain',
    'Escalier d’angle 2 3 marches triangulaires, dessus de marche 0,35 m le long de chaque paroi, contremarche 0,25 m, à gauche',
    'Escalier roman extérieur 3 rayon 1,50 m, 3 marches, contremarche 0,25 m, marches arrondies, sur la longueur de gauche, cote côté petit bain 1,00 m',
    'Escalier droit extérieur 4 largeur 1,50 m, 3 marches, dessus de marche 0,30 m, contremarche 0,25 m, à droite sur la largeur du petit bain, cote à droite 0,50 m',
    'Escalier polyester 5 Modèle -3, d’angle, 2,00 m × 1,20 m, 4 marches, hauteur 1,25 m, à recouvrir',
    'Bac de débordement 6 4,00 m × 0,50 m, mur de séparation 0,20 m, mur côté bassin 0,60 m, mur côté bac 0,40 m, sur la longueur de droite, côté grand bain',
    'Escalier roman inversé 7 rayon 1,50 m, 3 marches, contremarche 0,25 m, quart de cercle, à droite',
    'Mur de coffre 8 4,00 m × 1,60 m, épaisseur 0,20 m, côté petit bain, sous l’escalier',
    'Niche à volet 2,50 m²',
  ]) assert.ok(t.includes(s), `missing "${s}"`);
  // Elements on a long side are drawn as dashed boxes (1 mm on, 0.8 mm off).
  assert.match(d.flux, /\[2\.8\d* 2\.2\d*\] 0\.? d/);
  // However many rows the element dimensions of the section take, they stay
  // out of the plan's frame (22 to 84 mm from the top of the page).
  const rangs = await page.evaluate(() => window.QV_MOTEUR.appeler('dessins', { projet: window.__ecran.projet(), quoi: 'coupe' }).coupe.rangsHauts);
  assert.ok(rangs >= 3, `rows of element dimensions: ${rangs}`);
  const pages = execFileSync('pdftotext', ['-bbox', path.join(TMP, d.nomFichier), '-'], { encoding: 'utf8' }).split('<page').slice(1);
  const plan = pages.find((p) => /<word[^>]*>Plan<\/word>\s*<word[^>]*>et<\/word>\s*<word[^>]*>coupe<\/word>/.test(p));
  assert.ok(plan, 'the plan and section page');
  const hauts = [...plan.matchAll(/<word xMin="[\d.]+" yMin="([\d.]+)"[^>]*>escalier<\/word>/g)].map((m) => Number(m[1]) * 25.4 / 72);
  assert.ok(hauts.length >= rangs - 1 && hauts.every((y) => y > 84), `labels at ${hauts.map((y) => y.toFixed(1)).join(', ')} mm`);
});

test('plan and section: free-shape note, diamond pit dashed, translated sheet', async () => {
  await poser({ shape: 'libre', L: 10, S: 40, P: 30, items: [], client: { ...COMPLET, nom: 'Libre' } });
  let d = await produire('libre');
  assert.ok(d.plat.includes('Haricot / forme libre'));
  assert.ok(d.plat.includes('longueur 10,00 m, périmètre 30,00 m, surface au sol 40,00 m²'));
  assert.ok(d.plat.includes('Périmètre 30,00 m · surface au sol 40,00 m² (contour indicatif)'));
  assert.ok(d.plat.includes('env. 5,70 m'), 'the drawn width of the free shape');
  await poser({ shape: 'rect', L: 10, l: 5, fond: 'zones', diamant: true, dL: 3, dD: 0.4, dFL: 1, dFW: 1, dR: '0,8', items: [], client: { nom: 'Diamant' } });
  d = await produire('diamant');
  assert.ok(d.plat.includes('Pointe de diamant zone 3,00 m, profondeur totale au point bas'), d.plat.slice(0, 2000));
  assert.ok(d.plat.includes('carré de fosse 1,00 m × 1,00 m, remontée côté grand bain 0,80 m'));
  assert.match(d.flux, /\[3\.4\d* 2\.8\d*\] 0\.? d/, 'the pit in dashes of 1.2 mm on, 1 mm off');
  assert.ok(d.plat.includes('diamant 3,00'), 'the pit dimension row');
  await poser({ diamant: false, fond: 'zones' });
});

test('3D picture drawn ahead once the pool rests with the button in sight, and used by the click', async (t) => {
  if (!(await page.evaluate(() => !!(window.QV_3D && window.QV_3D.etat().ok)))) { t.skip('no WebGL here'); return; }
  const etat = () => page.evaluate(() => window.QV_3D.etat());
  const modifier = async (h2) => {
    await page.evaluate((h) => { const p = window.__ecran.projet(); p.h2 = h; window.__ecran.rafraichir(); }, h2);
    await page.waitForFunction(() => !window.QV_3D.etat().enAttente);
  };
  await poser({ shape: 'rect', L: 8, l: 4, items: [], client: { ...COMPLET, nom: 'Avance' } });
  // Out of sight: the pool rests, nothing is drawn.
  await page.evaluate(() => window.scrollTo(0, 0));
  await modifier(1.7);
  const avant = (await etat()).photosDessinees;
  await page.waitForTimeout(2500);
  assert.equal((await etat()).photosDessinees, avant, 'no picture while the button is out of sight');
  // In sight: drawn without a click, then the click takes it as it is.
  await page.evaluate(() => document.getElementById('btnPdf').scrollIntoView({ block: 'center' }));
  await modifier(1.75);
  await page.waitForFunction(() => window.QV_3D.etat().photoPrete, null, { timeout: 90000 });
  const dessinees = (await etat()).photosDessinees;
  const d = await produire('avance');
  assert.deepEqual(d.images.filter((i) => i.enc === 'jpeg').map((i) => [i.l, i.h]), [[1600, 1000]]);
  assert.equal((await etat()).photosDessinees, dessinees, 'the click drew no picture of its own');
  await page.evaluate(() => window.scrollTo(0, 0));
});

// In the other languages the site line is the translated word, ": " and the
// address; a free surface's name is printed as the user typed it, even when
// the dictionary knows the word ("Fond" is "Floor").
test('other languages: site line with ": ", a free surface\'s name as typed', async () => {
  const ici = page.url();
  try {
    for (const [lang, chantier] of [['en', 'Site: Villa Les Pins'], ['de', 'Baustelle: Villa Les Pins']]) {
      const u = new URL(ici);
      u.searchParams.set('lang', lang);
      await page.goto(u.href);
      await page.waitForFunction(() => document.documentElement.classList.contains('qv-pret'));
      await poser({ tarifs: TARIFS, ctype: 'part', shape: 'rect', fond: 'plat', items: [{ type: 'libre', nom: 'Fond', m2: 2.37 }],
        client: { ...COMPLET, nom: 'Langues', date: '2026-03-04' } });
      const [dl] = await Promise.all([page.waitForEvent('download', { timeout: 120000 }), cliquer('#btnPdf')]);
      const f = path.join(TMP, `${lang}-${dl.suggestedFilename()}`);
      await dl.saveAs(f);
      const t = texteDuPdf(f).plat;
      assert.ok(t.includes(chantier), `${lang}: ${chantier}`);
      assert.ok(!/(Site|Baustelle) : /.test(t), lang);
      const surface = lang === 'en' ? '2.37 m²' : '2,37 m²';
      // Once in the pool sheet, once in the measured surfaces.
      assert.equal(t.split(`Fond ${surface}`).length - 1, 2, `${lang}: ${t}`);
      assert.ok(!t.includes(`${lang === 'en' ? 'Floor' : 'Boden'} ${surface}`), lang);
    }
  } finally {
    await page.goto(ici);
    await page.waitForFunction(() => document.documentElement.classList.contains('qv-pret'));
  }
});
