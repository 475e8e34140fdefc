// The account page and the sync between two devices, in two browser profiles
// on one account, against the real service server (SQLite) and the host.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { isDeepStrictEqual } from 'node:util';

import { ORIGINE, auMetre, axe, launchBrowser, moteurPret, openPage, startHost, stopHost } from './lib.mjs';
import { connecter, lancerServeur, lire, nouveauCompte, nouvelleBase } from '../server/lib.mjs';

async function appareil(srv) {
  const nav = await launchBrowser();
  const page = await openPage(nav, { url: `${ORIGINE}/?lang=fr`, timeout: 90000 });
  page.on('dialog', (d) => d.accept());
  await page.evaluate((u) => localStorage.setItem('tovelisk-serveur', u), srv.url);
  await page.reload({ timeout: 90000 });
  await page.waitForFunction(() => window.QV_MOTEUR_PRET !== undefined && window.__compte, null, { timeout: 90000 });
  await moteurPret(page, { timeout: 90000 });
  // A fresh device opens on the first-use guide; this one has been through it.
  await page.evaluate(() => window.__acc.terminer());
  await auMetre(page);
  return { nav, page };
}

async function attendreRechargement(page, action) {
  await Promise.all([page.waitForEvent('load', { timeout: 90000 }), action()]);
  await page.waitForFunction(() => window.__compte && window.__syn, null, { timeout: 90000 });
  await moteurPret(page, { timeout: 90000 });
}

// An exchange of the company record run to its end (one started by the page's
// own timers may be running: it is waited for).
async function echangerEntreprise(page) {
  const fin = Date.now() + 60000;
  while (!(await page.evaluate(() => window.__compte.entreprise.echanger()))) {
    assert.ok(Date.now() < fin, 'the company record exchange never completed');
    await new Promise((r) => setTimeout(r, 300));
  }
}

// A data exchange of our own run to its end: one started by the page's timers
// answers false at once and may already have passed the last change.
async function echangerDonnees(page) {
  const fin = Date.now() + 60000;
  while (!(await page.evaluate(() => window.__syn.echanger()))) {
    assert.ok(Date.now() < fin, 'the data exchange never completed');
    await new Promise((r) => setTimeout(r, 300));
  }
}

async function seConnecter(page, email, mdp) {
  const carte = page.locator('.cpt-connexion');
  await carte.getByLabel('E-mail', { exact: true }).first().fill(email);
  await carte.getByLabel('Mot de passe', { exact: true }).fill(mdp);
  await attendreRechargement(page, () => carte.getByRole('button', { name: 'Se connecter' }).click());
  await page.locator('#pageCompte:not([hidden]) .cpt-compte').waitFor({ timeout: 60000 });
  await passerGuidePreferences(page);
}

// A device signed in for the first time opens the preferences guide shortly
// after start; this user puts it off, which also closes the account page, and
// comes back to the account page.
async function passerGuidePreferences(page) {
  await page.waitForFunction(() => document.getElementById('dlgPrefs')?.open, null, { timeout: 30000 });
  await page.locator('#dlgPrefs').getByRole('button', { name: 'Configurer plus tard' }).click();
  await page.waitForFunction(() => !document.getElementById('dlgPrefs').open && !window.__preferences.lire().absent);
  assert.equal(await page.locator('#pageCompte').isHidden(), true, 'putting the guide off closes the account page');
  await page.locator('#btnCompte').click();
  await page.locator('#pageCompte:not([hidden]) .cpt-compte').waitFor();
}

describe('account page and sync between two devices', () => {
  let base; let srv; let hote; const navs = [];
  before(async () => {
    base = await nouvelleBase('sqlite');
    srv = await lancerServeur(base, { origines: [ORIGINE] });
    hote = await startHost();
  });
  after(async () => {
    for (const n of navs) await n.close();
    if (hote) await stopHost(hote);
    await srv?.arreter();
    base?.nettoyer();
  });

  it('creates an account, signs two devices in, and brings one device\'s project and company record to the other', async () => {
    const A = await appareil(srv);
    navs.push(A.nav);
    const pa = A.page;
    await pa.locator('#btnCompte').click();
    await pa.getByRole('button', { name: 'Créer un compte' }).click();
    const form = pa.locator('form.cpt-creation');
    await form.waitFor();
    assert.deepEqual(await axe(pa, '#pageCompte'), [], 'sign-in card and account creation form');
    const email = `deux.appareils.${Date.now()}@exemple.fr`;
    const mdp = 'une phrase de passe';
    await form.getByLabel('Raison sociale').fill('Piscines du Lac');
    await form.getByLabel('E-mail').fill(email);
    await form.getByLabel('SIRET (14 chiffres pour la France)').fill('123 456 789 00012');
    await form.getByLabel('Mot de passe (10 caractères minimum)').fill(mdp);
    await form.getByLabel('Confirmer le mot de passe').fill('autre phrase de passe');
    await form.getByLabel('J’accepte les conditions générales de vente').check();
    await form.getByRole('button', { name: 'Créer mon compte' }).click();
    await form.getByText('Les mots de passe ne correspondent pas.').waitFor();
    await form.getByLabel('Confirmer le mot de passe').fill(mdp);
    await form.getByRole('button', { name: 'Créer mon compte' }).click();
    await form.getByText('Compte créé. Connectez-vous avec votre e-mail et votre mot de passe.').waitFor({ timeout: 60000 });
    assert.equal(await form.getByLabel('Mot de passe (10 caractères minimum)').inputValue(), '');
    assert.equal(await pa.locator('.cpt-connexion input[type=email]').first().inputValue(), email);

    // A wrong password: the server's generic message, on the card.
    await pa.locator('.cpt-connexion').getByLabel('Mot de passe', { exact: true }).fill('pas le bon mot');
    await pa.locator('.cpt-connexion').getByRole('button', { name: 'Se connecter' }).click();
    await pa.locator('.cpt-connexion').getByText('E-mail ou mot de passe incorrect.').waitFor({ timeout: 60000 });

    await seConnecter(pa, email, mdp);
    assert.equal(await pa.locator('.cpt-compte h2').textContent(), email);
    const sess = await pa.evaluate(() => JSON.parse(localStorage.getItem('quilventaro-abonnement')));
    assert.match(sess.client, /^\d+$/);
    assert.equal(sess.srv, srv.url);
    assert.equal(await pa.evaluate(() => window.QVT_ESPACE.mode), 'compte');
    assert.deepEqual(await axe(pa, '#pageCompte'), [], 'account, sync and device-data cards');

    // Device A shares its project and its company record.
    await pa.evaluate(() => { const S = window.__syn.S(); S.L = 12.5; S.ent = { ...S.ent, nom: 'Piscines du Lac', tel: '04 00 00 00 00' }; window.__syn.save(); });
    await pa.getByLabel('Partager mes données entre mes appareils').check();
    await pa.waitForFunction(() => window.__syn.actif() && window.__syn.modifies() === 0 && !window.__syn.encours(), null, { timeout: 60000 });
    await echangerEntreprise(pa);

    const B = await appareil(srv);
    navs.push(B.nav);
    const pb = B.page;
    await pb.locator('#btnCompte').click();
    await seConnecter(pb, email, mdp);
    await pb.getByLabel('Partager mes données entre mes appareils').check();
    await pb.waitForFunction(() => window.__syn.actif() && !window.__syn.encours() && window.__syn.S().L === 12.5, null, { timeout: 60000 });
    await echangerEntreprise(pb);
    assert.equal(await pb.evaluate(() => window.__syn.S().ent.nom), 'Piscines du Lac');

    // A change on B reaches A at A's next exchange; A's own unsent change is kept.
    await pb.evaluate(() => { window.__syn.S().H = 1.6; window.__syn.save(); });
    await echangerDonnees(pb);
    await pa.evaluate(() => { window.__syn.S().l = 5.5; window.__syn.save(); });
    await echangerDonnees(pa);
    const [sa, sb] = await Promise.all([pa, pb].map((p) => p.evaluate(() => ({ H: window.__syn.S().H, l: window.__syn.S().l }))));
    assert.deepEqual(sa, { H: 1.6, l: 5.5 });
    await echangerDonnees(pb);
    assert.deepEqual(await pb.evaluate(() => ({ H: window.__syn.S().H, l: window.__syn.S().l })), { H: 1.6, l: 5.5 });
    assert.ok(sb);

    // Signing out leaves a record holding only the device id.
    await attendreRechargement(pb, () => pb.getByRole('button', { name: 'Déconnecter cet appareil' }).click());
    const apres = await pb.evaluate(() => JSON.parse(localStorage.getItem('quilventaro-abonnement')));
    assert.deepEqual(Object.keys(apres).sort(), ['appareil', 'gen']);
    assert.deepEqual(pa.erreursPage, []);
    assert.deepEqual(pb.erreursPage, []);
  });

  it('two browsers of one account, 1,000 edits of the project, suppliers and catalogue with the network cut at random: the same fields everywhere, no last value lost', async () => {
    const compte = await nouveauCompte(srv);
    const devices = [];
    for (let k = 0; k < 2; k++) {
      const d = await appareil(srv);
      navs.push(d.nav);
      await d.page.locator('#btnCompte').click();
      await seConnecter(d.page, compte.email, compte.mdp);
      await d.page.getByLabel('Partager mes données entre mes appareils').check();
      await d.page.waitForFunction(() => window.__syn.actif() && !window.__syn.encours(), null, { timeout: 60000 });
      devices.push(d);
    }

    // One edit in the page: a project field, the supplier list or the whole
    // catalogue, saved where the page keeps it.
    const editer = (page, c, v) => page.evaluate(([champ, valeur]) => {
      if (champ === 'liste') {
        const f = window.__syn.four();
        window.__syn.saveFour({ ...(f && typeof f === 'object' ? f : {}), liste: valeur });
      } else if (champ === 'tout') {
        localStorage.setItem(window.QVT_CLE('quilventaro-catalogue'), JSON.stringify(valeur));
      } else {
        window.__syn.S()[champ] = valeur;
        window.__syn.save();
      }
    }, [c, v]);
    // An exchange that may fail while the network is cut; one already running is left to end.
    const echanger = (page) => page.evaluate(() => Promise.race([
      window.__syn.echanger().catch(() => false), new Promise((r) => setTimeout(() => r(false), 20000))]));

    let graine = 11;
    const alea = (n) => { graine = (graine * 1103515245 + 12345) % 2147483648; return graine % n; };
    const champs = ['L', 'l', 'P', 'notes', 'client', 'liste', 'tout'];
    const derniers = [{}, {}];
    const coupe = [false, false];
    for (let i = 0; i < 1000; i++) {
      const k = alea(2);
      const { page, nav } = devices[k];
      const c = champs[alea(champs.length)];
      const v = c === 'client' ? { nom: `Client ${i}` } : c === 'liste' ? [{ id: `f${i}`, nom: `Fournisseur ${i}` }]
        : c === 'tout' ? { v: 1, items: [[`A${i}`, `Article ${i}`, 'u', i, '', '']] } : c === 'notes' ? `note ${i}` : i;
      await editer(page, c, v);
      derniers[k][c] = v;
      if (alea(6) === 0) { coupe[k] = !coupe[k]; await nav.setOffline(coupe[k]); }
      if (alea(4) === 0) await echanger(page);
    }
    for (const { nav } of devices) await nav.setOffline(false);

    // Back online: exchanges until neither device has anything left to send.
    const vue = (page) => page.evaluate(() => {
      const S = window.__syn.S();
      const f = window.__syn.four() || {};
      return { L: S.L, l: S.l, P: S.P, notes: S.notes, client: S.client, liste: f.liste,
        tout: JSON.parse(localStorage.getItem(window.QVT_CLE('quilventaro-catalogue')) || 'null') };
    });
    const fin = Date.now() + 90000;
    for (;;) {
      for (const { page } of [...devices, ...devices]) {
        await page.waitForFunction(() => !window.__syn.encours(), null, { timeout: 30000 });
        await echanger(page);
      }
      const restes = await Promise.all(devices.map(({ page }) => page.evaluate(() => window.__syn.modifies())));
      const [va, vb] = await Promise.all(devices.map(({ page }) => vue(page)));
      if (restes.every((n) => n === 0) && JSON.stringify(va) === JSON.stringify(vb)) break;
      assert.ok(Date.now() < fin, `the devices never agreed: ${JSON.stringify(restes)}`);
    }
    const [va, vb] = await Promise.all(devices.map(({ page }) => vue(page)));
    assert.deepEqual(va, vb);
    const cpt = await connecter(srv, compte.email, compte.mdp);
    const serveur = (await lire(srv, cpt)).corps.champs;
    const doc = { liste: 'fournisseurs', tout: 'catalogue' };
    for (const c of champs) {
      const f = serveur.find((x) => x.doc === (doc[c] || 'metre') && x.champ === c);
      assert.ok(f, `${c} is on the server`);
      assert.deepEqual(f.valeur, va[c], `${c}: the server holds the devices' value`);
      if (c in derniers[0] || c in derniers[1]) {
        // The calculator completes a client record with its defaults: its name tells the edit.
        const trace = (v) => JSON.stringify(c === 'client' ? v?.nom : v);
        const pareil = (v) => (c === 'client' ? v?.nom === va[c]?.nom : isDeepStrictEqual(v, va[c]));
        assert.ok([derniers[0][c], derniers[1][c]].some(pareil),
          `${c}: a last value was lost (${trace(va[c])}, last written ${trace(derniers[0][c])} and ${trace(derniers[1][c])})`);
      }
    }
    for (const { page } of devices) assert.deepEqual(page.erreursPage, []);
  });
});
