// Numbered quotes, end to end: a device signed in on the real service server
// (SQLite) through the account page, the customer PDF numbered by the server
// and read back with pdftotext, a changed quote (its sale prices are frozen
// once numbered: a longer pool changes it) made a new version of the same
// root (also when the server's first answer is lost), the register page with
// its filter, its answers and its checks, a signed quote refusing a new
// version, a version reopened into the calculator, the list shown offline.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';

import { ORIGINE, auMetre, launchBrowser, moteurPret, openPage, startHost, stopHost, dossierTemporaire } from './lib.mjs';
import { poser as poserSur, texteDuPdf } from './page-fichier.mjs';
import { lancerServeur, nouvelleBase, appel, fiche } from '../server/lib.mjs';

const require = createRequire(import.meta.url);
const AXE = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

const TARIFS = { KVPPARTICU: 30, posefeutre: 6, Marcheescalier: 45, deposeevac: 8, F_aquacolor: 19.9, poserails: 4.5 };
// A name that looks like markup: it must come out as typed, never as elements.
const NOM = 'Élodie <i>Martin</i> & fils';
const CLIENT = { nom: NOM, mail: 'client@exemple.fr', adr: '3 rue des Lilas', ville: '69000 Lyon', chantier: 'Villa Les Pins', date: '2026-03-04' };

async function axe(p, contexte) {
  await p.addScriptTag({ content: AXE });
  const r = await p.evaluate((c) => window.axe.run(c, { resultTypes: ['violations'] }), contexte);
  return r.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
    .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

async function rechargee(page, action) {
  await Promise.all([page.waitForEvent('load', { timeout: 90000 }), action()]);
  await page.waitForFunction(() => window.QV_MOTEUR_PRET !== undefined && window.__compte && window.__fact, null, { timeout: 90000 });
  await moteurPret(page, { timeout: 90000 });
  await page.waitForFunction(() => document.documentElement.classList.contains('qv-pret'), null, { timeout: 90000 });
}

describe('numbered quotes on a signed-in device', () => {
  let base; let srv; let hote; let nav; let page; let tmp;
  const compte = fiche();
  let racine = '';
  const questions = [];
  let longueur = 0;
  const pieces = async () => (await appel(srv, 'GET', `/api/pieces?client=${compte.client}`, { jeton: compte.jeton })).corps.pieces;

  before(async () => {
    base = await nouvelleBase('sqlite');
    srv = await lancerServeur(base, { origines: [ORIGINE] });
    hote = await startHost();
    nav = await launchBrowser();
    tmp = dossierTemporaire('qv-devis-');
    const r = await appel(srv, 'POST', '/api/inscription', { corps: compte });
    assert.equal(r.statut, 201, r.texte);
    page = await openPage(nav, { url: `${ORIGINE}/?lang=fr`, timeout: 90000 });
    page.on('dialog', (d) => { questions.push(d.message()); d.accept(); });
    await page.evaluate((u) => { localStorage.clear(); localStorage.setItem('tovelisk-serveur', u); }, srv.url);
    await rechargee(page, () => page.reload({ timeout: 90000 }));
  });
  after(async () => {
    if (nav) await nav.close();
    if (hote) await stopHost(hote);
    await srv?.arreter();
    base?.nettoyer();
    if (tmp) fs.rmSync(tmp, { recursive: true, force: true });
  });

  // The project's fields merged over the live record, then a whole redraw.
  const poser = (m) => poserSur(page, m);
  // A signed-in device without preferences opens their guide once, when no
  // other dialog is open: it is left with Escape wherever it shows up.
  async function sansGuide() {
    if (await page.evaluate(() => !!document.querySelector('#dlgPrefs[open]'))) {
      await page.keyboard.press('Escape');
      await page.waitForFunction(() => !document.querySelector('#dlgPrefs[open]'));
    }
  }
  const msgPdf = () => page.evaluate(() => document.getElementById('msgPdf').textContent);
  // Clicks the quote PDF button; resolves the saved file read back, or null
  // when the message line says something else than a saved PDF.
  async function pdf(bouton = 'btnPdfDevis') {
    await sansGuide();
    await page.evaluate(() => { document.getElementById('msgPdf').textContent = ''; });
    const telechargement = page.waitForEvent('download', { timeout: 120000 }).catch(() => null);
    await page.evaluate((b) => document.getElementById(b).click(), bouton);
    await page.waitForFunction(() => document.getElementById('msgPdf').textContent !== '', null, { timeout: 120000 });
    if (!/PDF enregistré/.test(await msgPdf())) return null;
    const dl = await telechargement;
    const f = path.join(tmp, `${Date.now()}-${dl.suggestedFilename()}`);
    await dl.saveAs(f);
    return texteDuPdf(f);
  }
  const lignes = () => page.$$eval('#factCorps tr', (trs) => trs.map((tr) => ({
    numero: tr.getAttribute('data-numero') || '',
    cellules: [...tr.cells].map((c) => c.textContent.replace(/\s+/g, ' ').trim()),
    ancienne: tr.classList.contains('fact-ancienne'),
    boutons: [...tr.querySelectorAll('button')].map((b) => b.textContent),
  })));
  const registre = async () => {
    await sansGuide();
    await page.evaluate(() => window.__fact.ouvrir());
    await page.waitForFunction(() => !document.getElementById('pageFact').hidden && document.getElementById('factMsg').textContent === '' &&
      document.querySelector('#factCorps tr'), null, { timeout: 30000 });
  };

  it('without a sign-in nothing is numbered: the number field stays free and the register is out of reach', async () => {
    await page.evaluate(() => window.__acc.terminer());
    await auMetre(page);
    assert.deepEqual(await page.evaluate(() => {
      const f = document.getElementById('c_ref');
      return [f.readOnly, f.placeholder, document.getElementById('factOuvrirBtn').hidden, window.QV_REGISTRE_DEVIS.configure()];
    }), [false, '', true, false]);
    // The quotes destination leads to the account page, where one signs in.
    await page.evaluate(() => window.__navbas.aller('fact'));
    assert.equal(await page.evaluate(() => window.QV_CADRE.pageOuverte()), 'abo');
  });

  it('signed in, the first quote PDF carries the number the server gave; the measurement PDF of the same quote sends nothing', async () => {
    const carte = page.locator('.cpt-connexion');
    await carte.getByLabel('E-mail', { exact: true }).first().fill(compte.email);
    await carte.getByLabel('Mot de passe', { exact: true }).fill(compte.mot_de_passe);
    await rechargee(page, () => carte.getByRole('button', { name: 'Se connecter' }).click());
    const sess = await page.evaluate(() => JSON.parse(localStorage.getItem('quilventaro-abonnement')));
    compte.client = sess.client;
    compte.jeton = sess.jeton;
    await page.evaluate(() => { window.__ecran.projet().accueil = 2; window.__acc.terminer(); });
    await auMetre(page);
    assert.deepEqual(await page.evaluate(() => {
      const f = document.getElementById('c_ref');
      return [f.readOnly, f.placeholder, f.title, document.getElementById('factOuvrirBtn').hidden];
    }), [true, 'Attribué à l’édition du PDF', 'N° attribué par le serveur à la première édition du PDF client, puis figé.', false]);

    await poser({ tarifs: TARIFS, tva: '20', ctype: 'part', client: CLIENT, ent: { nom: 'Piscines du Lac', acompte: '30' } });
    const d = await pdf();
    assert.ok(d, await msgPdf());
    const m = /Devis n° (DEV-(\d{4})-\d{4})/.exec(d.plat);
    assert.ok(m, 'the PDF names its number');
    racine = m[1];
    assert.equal(m[2], String(new Date().getFullYear()));
    assert.equal(await msgPdf(), `PDF enregistré · Devis numéroté ${racine}`);
    const p = await page.evaluate(() => window.__ecran.projet().client);
    assert.equal(p.ref, racine);
    assert.equal(p.devis.num, racine);
    assert.equal(p.devisAttente, undefined);
    assert.equal(await page.inputValue('#c_ref'), racine);
    // Saved: the stored record holds the link too.
    assert.equal(await page.evaluate(() => JSON.parse(localStorage.getItem(window.QVT_CLE('quilventaro-v1'))).client.devis.num), racine);

    // The measurement PDF asks too: the quote is unchanged, nothing is sent.
    const again = await pdf('btnPdf');
    assert.ok(again && again.pages[0].includes(`Devis n° ${racine} ·`), 'the title band names the number');
    assert.equal(await msgPdf(), 'PDF enregistré');
    assert.equal((await pieces()).length, 1);
  });

  it('a changed length makes version B of the same root; an answer lost on the way is asked again with the same request, never numbered twice', async () => {
    longueur = await page.evaluate(() => window.__ecran.projet().L);
    await poser({ L: longueur + 1 });
    // The server numbers the request, the page never hears of it.
    let perdue = null;
    const cible = `${srv.url}/api/pieces`;
    const numerotation = (u) => u.href === cible;
    await page.route(numerotation, async (route) => {
      const r = await route.fetch();
      perdue = await r.json();
      await route.abort('failed');
    });
    assert.equal(await pdf(), null);
    await page.unroute(numerotation);
    assert.equal(await msgPdf(), 'Serveur injoignable : vérifiez la connexion Internet.', 'a network failure speaks for itself');
    assert.equal(perdue.numero, `${racine}-B`);
    const attente = await page.evaluate(() => JSON.parse(localStorage.getItem(window.QVT_CLE('quilventaro-v1'))).client.devisAttente);
    assert.match(attente.uid, /^d[0-9a-f]{24}$/);
    assert.equal(attente.parent, racine);

    const d = await pdf();
    assert.ok(d, await msgPdf());
    assert.ok(d.plat.includes(`Devis n° ${racine}-B`));
    assert.equal(await msgPdf(), `PDF enregistré · Nouvelle version du devis ${racine}-B`);
    assert.deepEqual((await pieces()).map((x) => x.numero).sort(), [racine, `${racine}-B`]);
    assert.equal(await page.evaluate(() => window.__ecran.projet().client.devisAttente), undefined);
  });

  it('the register lists the versions, filters on the latest state, records a signature and passes axe', async () => {
    await registre();
    let l = await lignes();
    assert.deepEqual(l.map((x) => [x.numero, x.ancienne]), [[`${racine}-B`, false], [racine, true]]);
    assert.equal(l[0].cellules[1], `${NOM}Villa Les Pins`);
    assert.equal(await page.$$eval('#factCorps i', (x) => x.length), 0, 'the client name is text, not markup');
    assert.equal(l[0].cellules[4], 'Émis');
    assert.equal(l[1].cellules[4], 'Remplacé');
    assert.deepEqual(l[0].boutons, ['Ouvrir', 'Signé', 'Refusé']);
    assert.deepEqual(l[1].boutons, ['Ouvrir']);
    assert.deepEqual(await axe(page, '#pageFact'), []);

    await sansGuide();
    await page.selectOption('#factFiltreEtat', 'signe');
    assert.deepEqual((await lignes()).map((x) => x.cellules[0]), ['Aucun devis ne correspond à ce filtre.']);
    await page.selectOption('#factFiltreEtat', '');
    await page.check('#factMasquerRemplaces');
    assert.deepEqual((await lignes()).map((x) => x.numero), [`${racine}-B`]);
    await page.uncheck('#factMasquerRemplaces');

    await page.click(`#factCorps tr[data-numero="${racine}-B"] [data-fact-signe]`);
    assert.deepEqual(await axe(page, '#pageFact'), []);
    await page.fill('#factSigneDate', '');
    await page.click('[data-fact-valider]');
    assert.equal(await page.textContent('#factMsg'), 'Saisissez la date de signature.');
    await page.fill('#factSigneDate', '2026-03-10');
    await page.click('[data-fact-valider]');
    await page.waitForFunction(() => !document.getElementById('factSigneDate'), null, { timeout: 30000 });
    l = await lignes();
    assert.equal(l[0].cellules[4], `Signé le ${new Date(2026, 2, 10, 12).toLocaleDateString('fr-FR')}`);
    assert.deepEqual(l[0].boutons, ['Ouvrir', 'Annuler']);
    assert.equal((await pieces()).find((x) => x.numero === `${racine}-B`).etat, 'signe');
    await page.selectOption('#factFiltreEtat', 'signe');
    assert.deepEqual((await lignes()).map((x) => x.numero), [`${racine}-B`, racine], 'the group follows its latest version');
    await page.selectOption('#factFiltreEtat', '');
  });

  it('a signed quote refuses a new version, naming the signed number, and no PDF is made', async () => {
    await page.evaluate(() => window.__navbas.aller('metre'));
    await poser({ L: longueur + 2 });
    assert.equal(await pdf(), null);
    assert.equal(await msgPdf(), `Le devis n’a pas pu être numéroté : Le devis ${racine}-B est signé : son contenu ne peut plus changer. Annulez la modification, ou faites un nouveau devis (bouton « Nouveau client »).`);
    assert.equal((await pieces()).length, 2);
  });

  it('"Ouvrir" puts a version back into the calculator; "Annuler" takes a signature back', async () => {
    await registre();
    await page.click(`#factCorps tr[data-numero="${racine}"] [data-fact-ouvrir]`);
    await page.waitForFunction((n) => window.__ecran.projet().client.ref === n, racine, { timeout: 30000 });
    assert.equal(await page.evaluate(() => window.QV_CADRE.pageOuverte()), null, 'the register is closed');
    const p = await page.evaluate(() => window.__ecran.projet());
    assert.equal(p.client.devis.num, racine);
    assert.equal(p.client.nom, NOM);
    assert.equal(p.L, longueur, 'the measurement of that version comes back');
    assert.equal(p.tarifs.KVPPARTICU, TARIFS.KVPPARTICU, 'with the device\'s own settings');
    assert.equal(typeof p.client.prixVenteFiges, 'object', 'the quote keeps the sale prices it was numbered with');
    assert.equal(questions.at(-1), `Ouvrir le devis ${racine} ? Le métré en cours sera remplacé.`);
    assert.equal(await page.inputValue('#c_ref'), racine);

    await registre();
    await page.click(`#factCorps tr[data-numero="${racine}-B"] [data-fact-annuler]`);
    await page.waitForFunction((n) => document.querySelector(`#factCorps tr[data-numero="${n}"] .fact-etat`).textContent === 'Émis', `${racine}-B`, { timeout: 30000 });
    assert.equal(questions.at(-1), `Remettre le devis ${racine}-B à l’état « émis » ?`);
    assert.equal((await pieces()).find((x) => x.numero === `${racine}-B`).etat, 'emis');
  });

  it('offline, the register keeps the last list and says when it was received', async () => {
    const maj = await page.evaluate(() => JSON.parse(localStorage.getItem(window.QVT_CLE('quilventaro-facturation'))).maj);
    await nav.setOffline(true);
    try {
      await page.click('#factActu');
      await page.waitForFunction(() => /^Hors connexion/.test(document.getElementById('factMsg').textContent), null, { timeout: 30000 });
      assert.equal(await page.textContent('#factMsg'), `Hors connexion : liste du ${new Date(maj).toLocaleString('fr-FR')}.`);
      assert.equal((await lignes()).length, 2);
    } finally {
      await nav.setOffline(false);
    }
  });

  it('an answer that comes back after the form moved on to another client links nothing; an account changed under the page sends nothing', async () => {
    await page.evaluate(() => window.__navbas.aller('metre'));
    await poser({ client: { ...CLIENT, nom: 'Jean Dupont' } });
    const cible = `${srv.url}/api/pieces`;
    const numerotation = (u) => u.href === cible;
    let lacher;
    const retenue = new Promise((r) => { lacher = r; });
    let arrivee;
    const vue = new Promise((r) => { arrivee = r; });
    await page.route(numerotation, async (route) => { arrivee(); await retenue; await route.continue(); });
    await page.evaluate(() => { document.getElementById('msgPdf').textContent = ''; document.getElementById('btnPdfDevis').click(); });
    await vue;
    // "Nouveau client", confirmed, while the request is on its way.
    await page.evaluate(() => { const b = document.getElementById('btnNouveauClient'); b.click(); b.click(); });
    lacher();
    await page.waitForFunction(() => document.getElementById('msgPdf').textContent !== '', null, { timeout: 60000 });
    await page.unroute(numerotation);
    assert.equal(await msgPdf(), 'Le devis n’a pas pu être numéroté : Le devis a changé pendant la numérotation : générez le PDF à nouveau.');
    const c = await page.evaluate(() => window.__ecran.projet().client);
    assert.equal(c.devis, undefined);
    assert.equal(c.ref || '', '');
    const serveur = await pieces();
    assert.equal(serveur.length, 3, 'the server did give the number');
    const n = serveur.find((x) => x.resume.client === 'Jean Dupont').numero;
    assert.ok(await page.evaluate((x) => window.QV_REGISTRE_DEVIS.cache().pieces.some((p) => p.numero === x), n), 'and the register knows it');

    // Another sign-in under the page (its generation changed): refused before any call, no PDF.
    // The page's own timers (a sync exchange, a focus) may see the change first and reload the
    // page on the new space; that sends nothing either, and the refusal is then not shown.
    await poser({ client: { ...CLIENT, nom: 'Jean Dupont' } });
    // Calls counted until a reload: the page reloaded on the new space is signed in and
    // may talk to the server; the page the account changed under must not.
    let appels = 0;
    let recharge = false;
    page.on('request', (r) => {
      if (r.isNavigationRequest() && r.frame() === page.mainFrame()) recharge = true;
      else if (!recharge && r.url().startsWith(srv.url)) appels += 1;
    });
    page.on('framenavigated', (f) => { if (f === page.mainFrame()) recharge = true; });
    const sess = await page.evaluate(() => localStorage.getItem('quilventaro-abonnement'));
    try {
      await page.evaluate(() => localStorage.setItem('quilventaro-abonnement', JSON.stringify({ ...JSON.parse(localStorage.getItem('quilventaro-abonnement')), gen: 'autre' })));
      let fichier;
      let message;
      try {
        fichier = await pdf();
        message = await msgPdf();
      } catch (e) {
        // The reload can cut a call short before its navigation event arrives.
        if (!recharge && !/Execution context was destroyed/.test(String(e && e.message))) throw e;
        recharge = true;
      }
      if (!recharge) {
        assert.equal(fichier, null);
        assert.equal(message, 'Pour numéroter vos devis, connectez cet appareil à votre compte (page « Mon compte »).');
      }
      assert.equal(appels, 0);
    } finally {
      if (recharge) await page.waitForFunction(() => window.QV_MOTEUR_PRET !== undefined, null, { timeout: 60000 });
      await page.evaluate((s) => localStorage.setItem('quilventaro-abonnement', s), sess);
    }
    assert.deepEqual(page.erreursPage, []);
  });
});
