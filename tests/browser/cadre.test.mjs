// The application frame: the first-use guide, the home page and its
// shortcuts, the side menu and the shortcut bars at desktop and phone widths,
// the phone's back chain, the grouped-order reminder, the company page (its
// checks, its logo, the customer PDF that prints it) and the installer
// preferences; axe-core on every new page and dialog.
import test from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import { startHost, stopHost, launchBrowser, dossierTemporaire, ORIGINE, axe } from './lib.mjs';
import { texteDuPdf } from './page-fichier.mjs';


let hote;
let nav;
let tmp;
test.before(async () => {
  hote = await startHost();
  nav = await launchBrowser();
  tmp = dossierTemporaire('qv-cadre-');
});
test.after(async () => {
  if (nav) await nav.close();
  await stopHost(hote);
  if (tmp) fs.rmSync(tmp, { recursive: true, force: true });
});

// A fresh store (or `stock` written into it before the page loads), the page
// at the given width, once the frame has started.
async function ouvrir({ largeur = 1400, hauteur = 900, stock = {}, initScript } = {}) {
  const p = await nav.newPage();
  p.erreursPage = [];
  p.on('pageerror', (e) => p.erreursPage.push(String(e)));
  if (initScript) await p.addInitScript(initScript);
  await p.setViewportSize({ width: largeur, height: hauteur });
  await p.goto(`${ORIGINE}/__quilventaro`, { timeout: 90000 });
  await p.evaluate((s) => { localStorage.clear(); for (const [k, v] of Object.entries(s)) localStorage.setItem(k, v); }, stock);
  await p.goto(`${ORIGINE}/?lang=fr`, { timeout: 90000 });
  await p.waitForFunction(() => document.documentElement.classList.contains('qv-pret') && document.body.classList.contains('acc-dispo'), null, { timeout: 90000 });
  p.setDefaultTimeout(8000);
  return p;
}
// A record whose guide is over: the page starts on the home page.
const PROJET_PRET = JSON.stringify({ accueil: 2 });

const visible = (p, sel) => p.evaluate((s) => {
  const el = document.querySelector(s);
  return !!el && !!(el.offsetWidth || el.offsetHeight || el.getClientRects().length);
}, sel);
const etat = (p) => p.evaluate(() => ({
  page: window.QV_CADRE.pageOuverte(),
  accOn: document.body.classList.contains('acc-on'),
  pret: document.body.classList.contains('acc-pret'),
  pageOn: document.body.classList.contains('page-on'),
}));
// Every destination button the user can see: [id, where].
const boutonsVisibles = (p) => p.$$eval('[data-pnav]', (l) => l.filter((b) => {
  const r = b.getBoundingClientRect();
  const e = r.width && r.height && document.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2);
  return !!e && b.contains(e);
})
  .map((b) => [b.getAttribute('data-pnav'), b.closest('#menuLateral') ? 'menu' : b.closest('.raccourcis') ? 'barre' : b.closest('#mnav') ? 'etapes' : 'page']));


test('first use: the company page in guide mode, then the home page; an existing company skips the guide', async () => {
  const p = await ouvrir();
  assert.deepEqual(await etat(p), { page: 'ent', accOn: false, pret: false, pageOn: true });
  assert.equal(await visible(p, '#entBienvenue'), true);
  assert.equal(await visible(p, '#entContinuer'), true);
  assert.equal(await visible(p, '#entFermer'), false, 'the other way out is hidden in guide mode');
  assert.equal(await visible(p, '#menuLateral'), false, 'no side menu before the guide is over');
  assert.match(await p.innerText('#entNotice'), /^7 informations nécessaires restent à remplir\.$/);
  await p.fill('#ent_nom', 'Bleu Piscines');
  assert.match(await p.innerText('#entNotice'), /^6 informations/);
  await p.click('#entContinuer');
  // The article list comes next; a reload at this step comes back to it.
  assert.deepEqual(await etat(p), { page: 'art', accOn: false, pret: false, pageOn: true });
  assert.equal(await p.evaluate(() => window.__ecran.projet().accueil), 1);
  assert.equal(await visible(p, '#pageArt .page-retour'), false, 'no other way out during the guide');
  assert.equal(await p.innerText('#artEtatListe'), '0 articles dans votre catalogue.');
  assert.equal(await p.innerText('#artFin'), 'Plus tard');
  assert.deepEqual(await axe(p, '#pageArt'), []);
  await p.reload();
  await p.waitForFunction(() => window.QV_CADRE.pageOuverte() === 'art', null, { timeout: 90000 });
  const csv = 'Code;Désignation;Unité;Prix HT\nKVPPARTICU;Pose liner armé;m²;42\nCOL5;Colle PVC bidon 5 L;u;8,50\n';
  await p.setInputFiles('#catFile2', { name: 'mes-articles.csv', mimeType: 'text/csv', buffer: Buffer.from(csv) });
  await p.waitForFunction(() => !document.getElementById('artRapport').hidden);
  assert.match(await p.innerText('#artRapport'), /^2 articles importés\./);
  assert.equal(await p.innerText('#artEtatListe'), '2 articles dans votre catalogue.');
  assert.equal(await p.innerText('#artFin'), 'Terminer');
  await p.click('#artFin');
  assert.deepEqual(await etat(p), { page: null, accOn: true, pret: true, pageOn: false });
  assert.equal(await p.evaluate(() => window.__ecran.projet().accueil), 2);
  assert.deepEqual(await axe(p, '#pageAcc'), []);
  await p.close();

  const q = await ouvrir({ stock: { 'quilventaro-v1': JSON.stringify({ ent: { nom: 'Déjà là' } }) } });
  assert.deepEqual(await etat(q), { page: null, accOn: true, pret: true, pageOn: false });
  assert.equal(await q.evaluate(() => window.__ecran.projet().accueil), 2);
  await q.close();
});

test('every visible destination leads somewhere, at desktop and phone widths; pages to come stay hidden until registered', async () => {
  for (const [largeur, nom] of [[1400, 'bureau'], [400, 'téléphone']]) {
    const p = await ouvrir({ largeur, stock: { 'quilventaro-v1': PROJET_PRET, 'quilventaro-serveur': 'https://serveur.exemple' } });
    assert.equal(await visible(p, '#menuLateral'), largeur > 760, nom);
    // From the calculator, the company page and the home page, each button is clicked.
    for (const depart of ['metre', 'ent', 'acc']) {
      await p.evaluate((d) => window.__navbas.aller(d), depart);
      const boutons = await boutonsVisibles(p);
      for (const [id] of boutons) assert.ok(['metre', 'acc', 'ent'].includes(id), `${nom}: ${id} shown without its page`);
      for (const [id, ou] of boutons) {
        await p.evaluate((d) => window.__navbas.aller(d), depart);
        await p.click(`${ou === 'menu' ? '#menuLateral ' : ou === 'barre' ? '.page-cadre:not([hidden]) .raccourcis ' : ou === 'etapes' ? '#mnav ' : ''}[data-pnav="${id}"]`);
        const e = await etat(p);
        const attendu = id === 'ent' ? e.page === 'ent' : id === 'acc' ? e.accOn && !e.page : !e.accOn && !e.page;
        assert.ok(attendu, `${nom}: ${id} from ${depart} (${ou}) → ${JSON.stringify(e)}`);
      }
    }
    if (largeur > 760) {
      assert.equal(await visible(p, '#mnav .pc-supplement[data-pnav="ent"]'), true, 'step bar additions');
      await p.evaluate(() => window.__navbas.aller('ent'));
      assert.equal(await visible(p, '#pageEnt .raccourcis'), false, 'the side menu replaces the shortcut bar');
      assert.equal(await visible(p, '#pageEnt .page-retour'), false);
      // Narrower without reload: shortcut bar back, menu gone.
      await p.setViewportSize({ width: 600, height: 900 });
      await p.waitForFunction(() => !document.getElementById('menuLateral').offsetWidth);
      assert.equal(await visible(p, '#pageEnt .raccourcis'), true);
      assert.equal(await visible(p, '#pageEnt .page-retour'), true);
      await p.setViewportSize({ width: 1400, height: 900 });
      await p.waitForFunction(() => !!document.getElementById('menuLateral').offsetWidth);
    } else {
      await p.evaluate(() => window.__navbas.aller('ent'));
      const cols = await p.$eval('#pageEnt .raccourcis', (n) => n.style.gridTemplateColumns);
      assert.equal(cols, 'repeat(2, minmax(0px, 1fr))', 'one column per visible button (calculator and home)');
    }
    // A later module plugs its page in: its buttons appear everywhere at once.
    await p.evaluate(() => {
      const C = window.QV_CADRE;
      const pg = C.creerPage({ id: 'pageStockEssai', dest: 'stock', titre: 'Stock physique' });
      pg.raccourcis();
      C.enregistrer('stock', { ouvrir: () => pg.montrer(), fermer: () => pg.cacher(), ouverte: () => pg.ouverte() });
      window.__navbas.aller('ent');
    });
    assert.equal(await visible(p, '#pageEnt .raccourcis [data-pnav="stock"]'), largeur <= 760);
    await p.evaluate(() => window.__navbas.aller('stock'));
    assert.equal((await etat(p)).page, 'stock');
    assert.equal(await p.evaluate(() => document.getElementById('pageEnt').hidden), true, 'one page at a time');
    assert.deepEqual(p.erreursPage, []);
    await p.close();
  }
});

test('shortcuts: a stored arrangement is normalised, moved with Alt+arrow and saved; the settings dialog hides and restores', async () => {
  const p = await ouvrir({ stock: { 'quilventaro-v1': PROJET_PRET, 'tovelisk-accueil-raccourcis-v1': JSON.stringify({ ordre: ['ent', 'vieux', 'ent'], caches: ['abo', 'zz'] }) } });
  const grille = () => p.$$eval('#accGrille [data-acc]', (l) => l.map((b) => b.getAttribute('data-acc')));
  assert.deepEqual(await grille(), ['ent', 'metre'], 'the shortcuts whose pages exist, in the stored order');
  await p.focus('#accGrille [data-acc="metre"]');
  await p.keyboard.press('Alt+ArrowLeft');
  assert.deepEqual(await grille(), ['metre', 'ent']);
  assert.equal(await p.evaluate(() => document.activeElement.getAttribute('data-acc')), 'metre', 'the focus stays on the moved shortcut');
  assert.equal(await p.innerText('#accAnnonce'), 'Métré · 1/2');
  const stocke = await p.evaluate(() => JSON.parse(localStorage.getItem('tovelisk-accueil-raccourcis-v1')));
  assert.deepEqual(stocke.ordre, ['metre', 'ent', 'stock', 'catalogue', 'chantiers', 'clients', 'fact', 'abo']);
  assert.deepEqual(stocke.caches, []);

  await p.click('#accReglerBtn');
  assert.deepEqual(await axe(p, '#dlgAccueil'), []);
  await p.uncheck('#dlgAccueil [data-visible="ent"]');
  await p.click('#dlgAccueil [data-descendre="metre"]');
  assert.equal(await p.evaluate(() => document.activeElement.getAttribute('data-monter')), 'metre', 'the focus goes to the arrow still enabled');
  await p.click('#accEnregistrer');
  assert.deepEqual(await grille(), ['metre']);
  assert.equal(await p.evaluate(() => document.activeElement.id), 'accReglerBtn');
  await p.click('#accReglerBtn');
  await p.click('#accDefaut');
  await p.click('#accEnregistrer');
  assert.deepEqual(await grille(), ['metre', 'ent']);
  // The shortcut to the company page opens it above the home page.
  await p.click('#accGrille [data-acc="ent"]');
  assert.deepEqual(await etat(p), { page: 'ent', accOn: true, pret: true, pageOn: true });
  await p.click('#pageEnt [data-pnav="metre"]:not([hidden]), #menuLateral [data-pnav="metre"]');
  assert.deepEqual(await etat(p), { page: null, accOn: false, pret: true, pageOn: false });
  await p.close();
});

test('phone back chain on the Android bridge: dialog, page, calculator steps, home page, then leave', async () => {
  // The shell's bridge object exists before the page's first script, as the
  // Android shell injects it; the shell calls window.onAndroidBack and leaves
  // the application when it answers false.
  const PONT = () => { window.AndroidApp = { save: () => '', shareLast: () => {} }; };
  const p = await ouvrir({ largeur: 400, initScript: PONT });
  const retour = () => p.evaluate(() => window.onAndroidBack());
  assert.equal(await p.evaluate(() => document.documentElement.classList.contains('barre-pc')), false);
  assert.equal(await p.$$eval('#menuLateral, #mnav .pc-supplement', (l) => l.length), 0, 'no desktop additions on Android');
  assert.equal((await etat(p)).page, 'ent');
  // In guide mode the back action continues the guide, and on the article
  // list finishes it.
  assert.equal(await retour(), true);
  assert.equal((await etat(p)).page, 'art');
  assert.equal(await retour(), true);
  assert.deepEqual(await etat(p), { page: null, accOn: true, pret: true, pageOn: false });
  assert.equal(await retour(), false, 'the home page alone lets the application leave');
  await p.click('#accReglerBtn');
  assert.equal(await p.evaluate(() => document.getElementById('dlgAccueil').open), true);
  assert.equal(await retour(), true);
  assert.equal(await p.evaluate(() => document.getElementById('dlgAccueil').open), false, 'the dialog first');
  await p.click('#accGrille [data-acc="ent"]');
  assert.equal(await retour(), true);
  assert.deepEqual(await etat(p), { page: null, accOn: true, pret: true, pageOn: false }, 'then the page');
  await p.click('#accGrille [data-acc="metre"]');
  await p.evaluate(() => window.__ecran.allerEtape('membrane'));
  assert.equal(await retour(), true);
  assert.equal(await p.evaluate(() => window.__ecran.etape()), 'elements', 'the calculator steps back');
  assert.equal(await retour(), true);
  assert.equal(await retour(), true);
  assert.deepEqual(await etat(p), { page: null, accOn: true, pret: true, pageOn: false }, 'then the home page');
  assert.equal(await retour(), false);
  assert.deepEqual(p.erreursPage, []);
  await p.close();
});

test('grouped-order reminder: shown at each opening of the order step until turned off', async () => {
  const p = await ouvrir({ stock: { 'quilventaro-v1': PROJET_PRET } });
  await p.evaluate(() => window.__navbas.aller('metre'));
  const cmd = () => p.evaluate(() => document.querySelector('#mnav [data-etape="cmd"]').click());
  await cmd();
  assert.equal(await p.evaluate(() => document.getElementById('dlgAvertCmd').open), true);
  assert.equal(await p.evaluate(() => document.activeElement.hasAttribute('data-avert-ok')), true, '"Continuer" has the focus');
  assert.equal(await visible(p, '[data-avert-stock]'), false, 'no button to a stock page that does not exist');
  assert.deepEqual(await axe(p, '#dlgAvertCmd'), []);
  await p.click('[data-avert-ok]');
  await cmd();
  assert.equal(await p.evaluate(() => document.getElementById('dlgAvertCmd').open), true, 'shown again');
  await p.check('#avertCoche');
  await p.click('[data-avert-ok]');
  // The choice is stored by the dialog's close event, which comes a moment later.
  await p.waitForFunction(() => window.__navbas.avertVu());
  await cmd();
  assert.equal(await p.evaluate(() => document.getElementById('dlgAvertCmd').open), false);
  await p.close();
});

test('collapsible cards of the result sheet: collapsed with their summary, expanded on demand', async () => {
  const p = await ouvrir({ stock: { 'quilventaro-v1': PROJET_PRET } });
  await p.evaluate(() => window.__navbas.aller('metre'));
  const b = '#t-acc .repli';
  assert.equal(await p.getAttribute(b, 'aria-expanded'), 'false');
  assert.equal(await visible(p, '#tableAcc'), false);
  const texte = (s) => p.$eval(s, (el) => el.textContent);
  assert.match(await texte(b), /^\d+ articles? · [\d\s ,]+€ HT/);
  await p.evaluate(() => window.__ecran.allerEtape('devis'));
  await p.click(b);
  assert.equal(await visible(p, '#tableAcc'), true);
  assert.match(await texte(b), /^Replier · \d+ articles?/);
  assert.match(await texte('#extrasBox .repli'), /^0 article · 0,00\s€ HT/);
  assert.match(await texte('#grille summary'), / · \d+ prix saisis?$/);
  await p.close();
});

// ---- company page ----

// A PNG written here: `l` × `h` pixels of one grey, 8 bits (a large one
// compresses to little).
function png(l, h, gris = 90) {
  const crcTable = Array.from({ length: 256 }, (_, n) => { let c = n; for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1; return c >>> 0; });
  const crc = (b) => { let c = 0xffffffff; for (const x of b) c = crcTable[(c ^ x) & 0xff] ^ (c >>> 8); return (c ^ 0xffffffff) >>> 0; };
  const bloc = (type, data) => {
    const t = Buffer.concat([Buffer.from(type, 'latin1'), data]);
    const n = Buffer.alloc(4); n.writeUInt32BE(data.length);
    const c = Buffer.alloc(4); c.writeUInt32BE(crc(t));
    return Buffer.concat([n, t, c]);
  };
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(l, 0); ihdr.writeUInt32BE(h, 4); ihdr[8] = 8; ihdr[9] = 0;
  const ligne = Buffer.alloc(l + 1, gris); ligne[0] = 0;
  const brut = Buffer.alloc((l + 1) * h);
  for (let y = 0; y < h; y++) ligne.copy(brut, y * (l + 1));
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), bloc('IHDR', ihdr), bloc('IDAT', zlib.deflateSync(brut)), bloc('IEND', Buffer.alloc(0))]);
}
// A real JPEG swollen to `mo` MB by application segments, as a camera's photo
// carries its metadata.
async function grosJpeg(p, mo) {
  const b64 = await p.evaluate(() => { const c = document.createElement('canvas'); c.width = 64; c.height = 48; const g = c.getContext('2d'); g.fillStyle = '#c33'; g.fillRect(0, 0, 64, 48); return c.toDataURL('image/jpeg', 0.9).split(',')[1]; });
  const j = Buffer.from(b64, 'base64');
  const seg = Buffer.alloc(65535 + 2); seg[0] = 0xff; seg[1] = 0xef; seg.writeUInt16BE(65535, 2);
  const n = Math.ceil((mo * 1024 * 1024) / seg.length);
  return Buffer.concat([j.subarray(0, 2), ...Array(n).fill(seg), j.subarray(2)]);
}

const ENT = {
  nom: 'Bleu <b>Piscines</b> & Fils', forme: 'SARL', siret: '732 829 320 00074', ape: '4322B', rcs: 'Lyon', tvaintra: 'FR44732829320',
  capital: '10 000 €', adr: '12 rue des <script>Cygnes</script>', ville: '69003 Lyon', tel: '04 78 00 00 00', mail: 'contact@bleu.fr',
  assur: 'MAAF Assurances, Niort', assurnum: 'DEC-4471', iban: 'FR76 3000 6000 0112 3456 7890 189', bic: 'AGRIFRPP', banque: 'Crédit Agricole',
};

test('company page: every field typed is kept as typed; bad SIRET, IBAN and logos get a message and lose nothing', async () => {
  const p = await ouvrir({ stock: { 'quilventaro-v1': PROJET_PRET } });
  await p.evaluate(() => window.__navbas.aller('ent'));
  for (const [k, v] of Object.entries(ENT)) await p.fill(`#ent_${k}`, v);
  const ent = () => p.evaluate(() => JSON.parse(JSON.stringify(window.__ecran.projet().ent)));
  for (const [k, v] of Object.entries(ENT)) assert.equal((await ent())[k], v, k);
  assert.equal(await p.$$eval('#pageEnt b, #pageEnt script', (l) => l.length), 0, 'typed markup stays text');
  assert.equal(await p.innerText('#err_siret'), '');
  assert.equal(await p.innerText('#err_iban'), '');

  // Logo: a wide PNG is reduced to 600 px and stored as JPEG.
  await p.setInputFiles('#entLogoFichier', { name: 'logo.png', mimeType: 'image/png', buffer: png(900, 300) });
  await p.waitForFunction(() => /^data:image\/jpeg;base64,/.test(window.__ecran.projet().ent.logo));
  const taille = await p.evaluate(() => new Promise((r) => { const i = new Image(); i.onload = () => r([i.naturalWidth, i.naturalHeight]); i.src = window.__ecran.projet().ent.logo; }));
  assert.deepEqual(taille, [600, 200]);
  const logo = (await ent()).logo;
  // A small one keeps its size.
  await p.setInputFiles('#entLogoFichier', { name: 'petit.png', mimeType: 'image/png', buffer: png(120, 40) });
  await p.waitForFunction((l) => window.__ecran.projet().ent.logo !== l, logo);
  assert.deepEqual(await p.evaluate(() => new Promise((r) => { const i = new Image(); i.onload = () => r([i.naturalWidth, i.naturalHeight]); i.src = window.__ecran.projet().ent.logo; })), [120, 40]);
  const bonLogo = (await ent()).logo;

  const refus = [
    [{ name: 'logo.png', mimeType: 'image/png', buffer: Buffer.from('ceci n’est pas une image') }, /pas une image PNG ou JPEG/],
    [{ name: 'geant.png', mimeType: 'image/png', buffer: png(8000, 8000) }, /trop grande/],
    [{ name: 'photo.jpg', mimeType: 'image/jpeg', buffer: await grosJpeg(p, 12) }, /plus de 10 Mo/],
  ];
  for (const [f, motif] of refus) {
    await p.evaluate(() => { document.getElementById('entLogoMsg').textContent = ''; });
    await p.setInputFiles('#entLogoFichier', f, { timeout: 60000 });
    await p.waitForFunction(() => document.getElementById('entLogoMsg').textContent !== '');
    assert.match(await p.innerText('#entLogoMsg'), motif, f.name);
    assert.equal((await ent()).logo, bonLogo, `${f.name}: the stored logo stays`);
  }

  // Format checks: the message shows, the other fields are untouched.
  const avant = await ent();
  await p.fill('#ent_siret', '73282932O00074');
  assert.match(await p.innerText('#err_siret'), /ne contient que des chiffres/);
  await p.fill('#ent_iban', 'FR76 3000 6000 0112 3456 7890 188');
  assert.match(await p.innerText('#err_iban'), /clé de contrôle/);
  assert.equal(await p.getAttribute('#ent_iban', 'aria-invalid'), 'true');
  const apres = await ent();
  for (const k of Object.keys(avant)) if (k !== 'siret' && k !== 'iban') assert.deepEqual(apres[k], avant[k], k);
  await p.fill('#ent_siret', ENT.siret);
  await p.fill('#ent_iban', ENT.iban);
  assert.equal(await p.innerText('#err_siret'), '');

  // Saved with the project, found again after a reload.
  await p.evaluate(() => window.__ecran.sauver());
  await p.reload({ timeout: 60000 });
  await p.waitForFunction(() => document.body.classList.contains('acc-dispo'), null, { timeout: 60000 });
  await p.evaluate(() => window.__navbas.aller('ent'));
  assert.equal(await p.inputValue('#ent_nom'), ENT.nom);
  assert.equal(await p.inputValue('#ent_adr'), ENT.adr);
  assert.equal(await p.getAttribute('#entLogoApercu img', 'src'), bonLogo);
  assert.deepEqual(await axe(p, '#pageEnt'), []);
  assert.deepEqual(p.erreursPage, []);
  await p.close();
});

test('the customer PDF prints the company block, SIRET, insurance, bank and logo as typed', async () => {
  const p = await ouvrir({ stock: { 'quilventaro-v1': PROJET_PRET } });
  await p.evaluate(() => window.__navbas.aller('ent'));
  for (const [k, v] of Object.entries(ENT)) await p.fill(`#ent_${k}`, v);
  await p.setInputFiles('#entLogoFichier', { name: 'logo.png', mimeType: 'image/png', buffer: png(900, 300) });
  await p.waitForFunction(() => /^data:image\/jpeg/.test(window.__ecran.projet().ent.logo));
  await p.click('#entFermer');
  await p.evaluate(() => {
    const pr = window.__ecran.projet();
    Object.assign(pr.client, { nom: 'Mme Durand', mail: 'd@exemple.fr', adr: '3 rue des Lilas', ville: '69000 Lyon', chantier: 'Villa' });
    pr.tarifs = { KVPPARTICU: 30 };
    window.__ecran.rafraichir();
    window.__navbas.aller('metre');
  });
  const [dl] = await Promise.all([p.waitForEvent('download', { timeout: 120000 }), p.evaluate(() => document.getElementById('btnPdf').click())]);
  const fichier = path.join(tmp, 'client.pdf');
  await dl.saveAs(fichier);
  const { plat } = texteDuPdf(fichier);
  for (const t of ['Bleu <b>Piscines</b> & Fils', '12 rue des <script>Cygnes</script>', '69003 Lyon', '732 829 320 00074', 'MAAF Assurances, Niort',
    'DEC-4471', 'IBAN FR76 3000 6000 0112 3456 7890 189', 'BIC AGRIFRPP', 'Crédit Agricole', 'contact@bleu.fr']) {
    assert.ok(plat.includes(t), `${t} printed`);
  }
  const images = execFileSync('pdfimages', ['-list', fichier], { encoding: 'utf8' }).split('\n').slice(2).filter(Boolean).map((l) => l.trim().split(/\s+/));
  assert.ok(images.some((c) => c[3] === '600' && c[4] === '200' && c[8] === 'jpeg'), `the logo as a 600 × 200 JPEG: ${images.map((c) => c.join(' ')).join(' | ')}`);
  await p.close();
});

// ---- installer preferences ----

test('preferences: hidden brands, ranges and modes, except what the project uses; nothing without a server address', async () => {
  const sans = await ouvrir({ stock: { 'quilventaro-v1': PROJET_PRET } });
  await sans.evaluate(() => window.__navbas.aller('ent'));
  assert.equal(await visible(sans, '#entPrefs'), false, 'no card without a server address');
  await sans.close();

  const p = await ouvrir({ stock: { 'quilventaro-v1': PROJET_PRET, 'quilventaro-serveur': 'https://serveur.exemple' } });
  const fabs = await p.evaluate(() => Object.keys(window.QV_DATA.fabs));
  const [fabGarde, fabAutre] = [fabs[0], fabs[1]];
  const gammes = await p.evaluate((f) => Object.keys(window.QV_DATA.gammes).filter((g) => window.QV_DATA.gammes[g].fab === f), fabGarde);
  assert.ok(gammes.length >= 2, 'a brand with two ranges');
  await p.evaluate(() => window.__navbas.aller('ent'));
  assert.equal(await visible(p, '#entPrefs'), true);
  await p.click('#entPrefsBtn');
  assert.deepEqual(await axe(p, '#dlgPrefs'), []);
  await p.click('#dlgPrefs [aria-label="Modifier : Membranes"]');
  await p.check(`#dlgPrefs [data-pref="marques"][value="${fabGarde}"]`);
  await p.click('#dlgPrefs .prefs-gammes summary');
  await p.check(`#dlgPrefs [data-pref="gammes"][value="${gammes[0]}"]`);
  await p.click('#dlgPrefs .dlg-actions .primaire');
  assert.equal(await p.evaluate(() => document.getElementById('dlgPrefs').open), false);
  const rec = await p.evaluate(() => JSON.parse(localStorage.getItem(window.QVT_CLE('quilventaro-preferences-poseur'))));
  assert.deepEqual(rec.profil.marques, [fabGarde]);
  assert.deepEqual(rec.profil.gammes, { [fabGarde]: [gammes[0]] });
  assert.deepEqual(rec.profil.tarifs, ['pro'], 'the sections not edited keep the defaults');

  // The project is on the kept brand: other brands and ranges are hidden.
  const montres = (sel) => p.$$eval(sel, (l) => l.filter((o) => !o.hasAttribute('data-poseur-masque')).map((o) => o.value));
  await p.evaluate(([f, g]) => { const pr = window.__ecran.projet(); pr.fab = f; pr.gamme = g; pr.fGamme = g; window.__ecran.rafraichir(); window.__navbas.aller('metre'); }, [fabGarde, gammes[0]]);
  await p.waitForTimeout(50);
  assert.deepEqual(await montres('#fabSel option'), [fabGarde]);
  assert.deepEqual(await montres('#selGamme option'), [gammes[0]]);
  // A project on a hidden range and brand still shows them.
  await p.evaluate(([g]) => { const pr = window.__ecran.projet(); pr.gamme = g; window.__ecran.rafraichir(); }, [gammes[1]]);
  await p.waitForTimeout(50);
  assert.deepEqual(await montres('#selGamme option'), [gammes[0], gammes[1]].sort((a, b) => gammes.indexOf(a) - gammes.indexOf(b)));
  const fabAutreGamme = await p.evaluate((f) => Object.keys(window.QV_DATA.gammes).find((g) => window.QV_DATA.gammes[g].fab === f), fabAutre);
  await p.evaluate(([f, g]) => { const pr = window.__ecran.projet(); pr.fab = f; pr.gamme = g; window.__ecran.rafraichir(); }, [fabAutre, fabAutreGamme]);
  await p.waitForTimeout(50);
  assert.deepEqual((await montres('#fabSel option')).sort(), [fabGarde, fabAutre].sort());
  assert.equal(await p.$eval('#fabSel', (s) => s.value), fabAutre);

  // Supply modes and labour bases: the pressed ones stay; export targets follow the programs.
  const tarifsAvant = await p.evaluate(() => JSON.stringify(window.__ecran.projet().tarifs));
  await p.evaluate(() => {
    localStorage.setItem(window.QVT_CLE('quilventaro-preferences-poseur'), JSON.stringify({ v: 1, profil: { fournitures: ['rouleau'], pose: ['net'], logiciels: ['tovelisk'], tarifs: ['pro'], negocies: ['oui'] } }));
    const pr = window.__ecran.projet(); pr.opts.memb = 'm2'; pr.base = 'matiere'; window.__ecran.rafraichir();
  });
  await p.waitForTimeout(50);
  assert.deepEqual(await p.$$eval('#membSeg [data-memb]', (l) => l.filter((b) => !b.hasAttribute('data-poseur-masque')).map((b) => b.getAttribute('data-memb'))), ['m2', 'rouleau']);
  assert.deepEqual(await p.$$eval('#baseSeg [data-base]', (l) => l.filter((b) => b.offsetWidth).map((b) => b.getAttribute('data-base'))), ['net', 'matiere']);
  assert.equal(await visible(p, '#btnExport'), false);
  assert.equal(await visible(p, '#btnCsv'), false);
  assert.equal(await p.evaluate(() => JSON.stringify(window.__ecran.projet().tarifs)), tarifsAvant, 'no price changed');
  // "Rétablir l'affichage complet" brings everything back.
  await p.evaluate(() => { window.__navbas.aller('ent'); document.getElementById('entPrefsBtn').click(); });
  await p.click('#dlgPrefs .dlg-actions button:not(.primaire)');
  await p.evaluate(() => window.__navbas.aller('metre'));
  await p.waitForTimeout(50);
  assert.equal(await p.$$eval('[data-poseur-masque]', (l) => l.length), 0);
  assert.equal(await visible(p, '#btnCsv'), true);

  // The five-step first opening.
  await p.evaluate(() => { localStorage.removeItem(window.QVT_CLE('quilventaro-preferences-poseur')); window.__preferences.guide(); });
  for (let k = 1; k <= 5; k++) {
    assert.match(await p.innerText('#dlgPrefsTitre'), new RegExp(`^${k}/5 · `));
    await p.click('#dlgPrefs .dlg-actions .primaire');
  }
  assert.equal(await p.innerText('#dlgPrefsTitre'), 'Récapitulatif');
  assert.deepEqual(await axe(p, '#dlgPrefs'), []);
  await p.keyboard.press('Escape');
  assert.deepEqual(await p.evaluate(() => JSON.parse(localStorage.getItem(window.QVT_CLE('quilventaro-preferences-poseur')))), { v: 1, profil: null }, 'Escape stores the complete display');
  assert.deepEqual(p.erreursPage, []);
  await p.close();
});
