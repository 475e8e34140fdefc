// The account page and the sync between two devices, in two browser profiles
// on one account, against the real service server (SQLite) and the host.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';

import { ORIGINE, auMetre, axe, launchBrowser, openPage, startHost, stopHost } from './lib.mjs';
import { lancerServeur, nouvelleBase } from '../server/lib.mjs';

async function appareil(srv) {
  const nav = await launchBrowser();
  const page = await openPage(nav, { url: `${ORIGINE}/?lang=fr`, timeout: 90000 });
  page.on('dialog', (d) => d.accept());
  await page.evaluate((u) => localStorage.setItem('tovelisk-serveur', u), srv.url);
  await page.reload({ timeout: 90000 });
  await page.waitForFunction(() => window.QV_MOTEUR_PRET !== undefined && window.__compte, null, { timeout: 90000 });
  await page.evaluate(() => window.QV_MOTEUR_PRET.then(() => true));
  // A fresh device opens on the first-use guide; this one has been through it.
  await page.evaluate(() => window.__acc.terminer());
  await auMetre(page);
  return { nav, page };
}

async function attendreRechargement(page, action) {
  await Promise.all([page.waitForEvent('load', { timeout: 90000 }), action()]);
  await page.waitForFunction(() => window.__compte && window.__syn, null, { timeout: 90000 });
  await page.evaluate(() => window.QV_MOTEUR_PRET.then(() => true));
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
    await pb.evaluate(() => { window.__syn.S().H = 1.6; window.__syn.save(); return window.__syn.echanger(); });
    await pa.evaluate(() => { window.__syn.S().l = 5.5; window.__syn.save(); return window.__syn.echanger(); });
    const [sa, sb] = await Promise.all([pa, pb].map((p) => p.evaluate(() => ({ H: window.__syn.S().H, l: window.__syn.S().l }))));
    assert.deepEqual(sa, { H: 1.6, l: 5.5 });
    await pb.evaluate(() => window.__syn.echanger());
    assert.deepEqual(await pb.evaluate(() => ({ H: window.__syn.S().H, l: window.__syn.S().l })), { H: 1.6, l: 5.5 });
    assert.ok(sb);

    // Signing out leaves a record holding only the device id.
    await attendreRechargement(pb, () => pb.getByRole('button', { name: 'Déconnecter cet appareil' }).click());
    const apres = await pb.evaluate(() => JSON.parse(localStorage.getItem('quilventaro-abonnement')));
    assert.deepEqual(Object.keys(apres).sort(), ['appareil', 'gen']);
    assert.deepEqual(pa.erreursPage, []);
    assert.deepEqual(pb.erreursPage, []);
  });
});
