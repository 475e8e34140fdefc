// The page's account request function and data exchange (www/app/cadre),
// run in node against the real server: two devices of one account editing
// at random with the network cut at random moments end with the same fields.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import path from 'node:path';

import { RACINE } from '../browser/lib.mjs';
import { appel, connecter, fiche, lancerServeur, nouvelleBase } from './lib.mjs';

const require = createRequire(import.meta.url);
const { creerRequete, MSG_COMPTE_CHANGE, MSG_RESEAU } = require(path.join(RACINE, 'www/app/cadre/compte-requete.js'));
const { creerSynchro, cyrb53 } = require(path.join(RACINE, 'www/app/cadre/synchro.js'));
const { creerSynchroEntreprise } = require(path.join(RACINE, 'www/app/cadre/synchro-entreprise.js'));

const DEFAUTS = { nom: '', tel: '', mail: '', logo: 'aucun', acompte: '30' };

// A device's company record and its exchange; `avantEcriture` runs before each POST.
function entreprise(d, ent, { avantEcriture = async () => {} } = {}) {
  const e = { ent: { ...DEFAUTS, ...ent }, base: undefined, avant: null, delais: [] };
  const requete = async (chemin, o) => {
    if (o?.corps) await avantEcriture();
    return d.requete(chemin, o);
  };
  e.syn = creerSynchroEntreprise({
    requete, client: () => d.session.client, fiche: () => e.ent,
    remplacer: (f) => { e.ent = f; }, defauts: () => DEFAUTS,
    lireBase: () => e.base, ecrireBase: (b) => { e.base = b; },
    sauverAvant: (f) => { e.avant = JSON.parse(JSON.stringify(f)); return true; },
    possible: () => true, saisieEnCours: () => false,
    setTimeout: (f, ms) => { e.delais.push(ms); return 0; }, clearTimeout: () => {}, setInterval: () => 0,
  });
  return e;
}

// A device: its sign-in record, storage space, project, suppliers and sync state.
function appareil(srv, compte, { reseau = () => true } = {}) {
  const origine = new URL(srv.url).origin;
  const d = {
    session: { jeton: compte.jeton, client: compte.client, srv: origine, gen: 'g1', email: compte.email },
    espace: { mode: 'compte', client: compte.client, srv: origine, gen: 'g1' },
    recharges: 0,
    projet: { L: 8, l: 4, client: { nom: '' }, ent: { nom: 'Mon entreprise' } },
    four: { liste: [], art: [] },
    etat: {},
  };
  d.requete = creerRequete({
    fetch: (url, o) => (reseau() ? fetch(url, o) : Promise.reject(new TypeError('network down'))),
    adresse: () => srv.url,
    session: () => d.session,
    espace: d.espace,
    aJour: () => d.session.gen === d.espace.gen,
    recharger: () => { d.recharges += 1; },
    setTimeout, clearTimeout,
  });
  d.syn = creerSynchro({
    requete: d.requete,
    lireEtat: () => JSON.parse(JSON.stringify(d.etat)),
    ecrireEtat: (e) => { d.etat = JSON.parse(JSON.stringify(e)); },
    champsLocaux: () => [
      ...Object.keys(d.projet).map((k) => ({ doc: 'metre', champ: k, valeur: d.projet[k] })),
      { doc: 'fournisseurs', champ: 'liste', valeur: d.four.liste },
      { doc: 'fournisseurs', champ: 'art', valeur: d.four.art },
    ],
    appliquer: (doc, champ, valeur) => {
      if (doc === 'metre') { d.projet[champ] = valeur; return true; }
      if (doc === 'fournisseurs' && (champ === 'liste' || champ === 'art')) { d.four[champ] = valeur; return true; }
      return false;
    },
    fin: () => {},
    possible: () => true,
    saisieEnCours: () => false,
    maintenant: () => Date.now(),
    setTimeout, clearTimeout, maj: () => {},
  });
  return d;
}

describe('page side of the account and the sync', () => {
  let base; let srv; let compte;
  before(async () => {
    base = await nouvelleBase('sqlite');
    srv = await lancerServeur(base);
    const f = fiche();
    await appel(srv, 'POST', '/api/inscription', { corps: f });
    compte = await connecter(srv, f.email, f.mot_de_passe);
  });
  after(async () => { await srv?.arreter(); base?.nettoyer(); });

  it('hashes as the company record does (cyrb53, seed 0, base 36)', () => {
    // The published value of cyrb53("a"), 7929297801672961.
    assert.equal(cyrb53('a', 0), (7929297801672961).toString(36));
    assert.notEqual(cyrb53('{"a":1}', 0), cyrb53('{"a":2}', 0));
  });

  it('the request function adds the account, reports failures in the product\'s words and refuses a changed account', async () => {
    let reseau = true;
    const d = appareil(srv, compte, { reseau: () => reseau });
    const r = await d.requete('/api/donnees?depuis=0');
    assert.equal(typeof r.rev, 'number');
    await assert.rejects(d.requete('/api/donnees?depuis=999999'), (e) => e.statut === 400 && e.code === 'revision_future' && /Révision/.test(e.message));
    reseau = false;
    await assert.rejects(d.requete('/api/donnees?depuis=0'), (e) => e.reseau === true && e.message === MSG_RESEAU);
    reseau = true;
    // The sign-in changed while the answer was on its way: the answer is refused.
    const enRoute = d.requete('/api/donnees?depuis=0');
    d.session = { ...d.session, gen: 'g2' };
    await assert.rejects(enRoute, (e) => e.code === 'compte_change' && e.statut === 409 && e.message === MSG_COMPTE_CHANGE);
    assert.equal(d.recharges, 1);
    await assert.rejects(d.requete('/api/entreprise?client=' + compte.client), (e) => e.code === 'compte_change');
  });

  it('two devices editing at random with cuts end with the same fields, and no last value lost', async () => {
    const cut = [false, false];
    const a = appareil(srv, compte, { reseau: () => !cut[0] });
    const b = appareil(srv, { ...compte, jeton: (await connecter(srv, compte.email, compte.mdp)).jeton }, { reseau: () => !cut[1] });
    b.projet = { L: 5, l: 3, client: { nom: 'B' }, ent: { nom: 'Autre entreprise' } };
    assert.equal(await a.syn.activer(() => true), true);
    // B's account already holds A's data: B takes it (OK).
    assert.equal(await b.syn.activer(() => true), true);
    assert.deepEqual({ ...b.projet, ent: null }, { ...a.projet, ent: null });
    assert.equal(b.projet.ent.nom, 'Autre entreprise', 'the company field never travels with the project');

    // A field changed locally is not overwritten before it is sent.
    a.projet.L = 11;
    b.projet.L = 12;
    await b.syn.echanger();
    await a.syn.echanger();
    assert.equal(a.projet.L, 11);
    await b.syn.echanger();
    assert.equal(b.projet.L, 11, 'the write that reached the server last wins on both');

    let graine = 7;
    const alea = (n) => { graine = (graine * 1103515245 + 12345) % 2147483648; return graine % n; };
    const champs = ['L', 'l', 'P', 'client', 'notes', 'liste'];
    const derniers = [{}, {}];
    const devices = [a, b];
    for (let i = 0; i < 300; i++) {
      const k = alea(2); const d = devices[k];
      const c = champs[alea(champs.length)];
      const v = c === 'client' ? { nom: `Client ${i}` } : c === 'liste' ? [{ id: `f${i}` }] : i;
      if (c === 'liste') d.four.liste = v; else d.projet[c] = v;
      derniers[k][c] = v;
      if (alea(5) === 0) cut[k] = !cut[k];
      if (alea(3) === 0) await d.syn.echanger();
    }
    cut[0] = cut[1] = false;
    for (const d of [a, b, a, b]) assert.equal(await d.syn.echanger(), true);
    const vue = (d) => ({ ...d.projet, ent: null, liste: d.four.liste });
    assert.deepEqual(vue(a), vue(b));
    assert.equal(a.syn.modifies(), 0);
    const serveur = (await d0(a)).champs;
    for (const c of champs) {
      const local = vue(a)[c];
      const doc = c === 'liste' ? 'fournisseurs' : 'metre';
      assert.deepEqual(serveur.find((x) => x.doc === doc && x.champ === c).valeur, local, c);
      if (c in derniers[0] || c in derniers[1]) {
        assert.ok([derniers[0][c], derniers[1][c]].some((v) => JSON.stringify(v) === JSON.stringify(local)), `${c}: a last value was lost`);
      }
    }
    assert.ok(!serveur.some((x) => x.champ === 'ent'));
  });
});

describe('company record exchange', () => {
  let base; let srv; let compte;
  before(async () => {
    base = await nouvelleBase('sqlite');
    srv = await lancerServeur(base);
    const f = fiche();
    await appel(srv, 'POST', '/api/inscription', { corps: f });
    compte = await connecter(srv, f.email, f.mot_de_passe);
  });
  after(async () => { await srv?.arreter(); base?.nettoyer(); });

  it('uploads the first record, brings it to a fresh device (its own kept aside once), merges fields and retries a stale write', async () => {
    const da = appareil(srv, compte);
    const db = appareil(srv, { ...compte, jeton: (await connecter(srv, compte.email, compte.mdp)).jeton });
    const a = entreprise(da, { nom: 'Bleu Azur', tel: '01 02' });
    let gener = null;
    const b = entreprise(db, { nom: 'Brouillon local' }, { avantEcriture: async () => { if (gener) { const g = gener; gener = null; await g(); } } });
    assert.equal(await a.syn.echanger(), true);
    assert.equal(await b.syn.echanger(), true);
    assert.equal(b.ent.nom, 'Bleu Azur');
    assert.equal(b.ent.tel, '01 02');
    assert.equal(b.avant.nom, 'Brouillon local', 'the fresh device kept its own record once');

    // Different fields on each device: both kept.
    a.ent.tel = '09 09';
    b.ent.mail = 'contact@bleu.fr';
    await a.syn.echanger(); await b.syn.echanger(); await a.syn.echanger();
    assert.deepEqual(a.ent, b.ent);
    assert.equal(a.ent.tel, '09 09');
    assert.equal(a.ent.mail, 'contact@bleu.fr');

    // B's write is overtaken by A's between B's read and B's write: 409, retried after 1.8 s.
    b.ent.nom = 'Nom de B';
    gener = async () => { a.ent.acompte = '40'; assert.equal(await a.syn.echanger(), true); };
    assert.equal(await b.syn.echanger(), false);
    assert.deepEqual(b.delais.slice(-1), [1800]);
    assert.equal(await b.syn.echanger(), true);
    await a.syn.echanger();
    assert.equal(a.ent.nom, 'Nom de B');
    assert.equal(b.ent.acompte, '40');
    assert.deepEqual(a.ent, b.ent);
  });
});

function d0(d) { return d.requete('/api/donnees?depuis=0'); }
