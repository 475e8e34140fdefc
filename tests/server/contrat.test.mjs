// The HTTP contract of tovelisk-serveur, path by path and error by error, run
// on both stores (SQLite, PostgreSQL) over real HTTP.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import net from 'node:net';

import {
  MOTEURS, MOT_DE_PASSE, appareil, appel, connecter, ecrire, envoiBrut, fiche, lancerServeur, lire, nouveauCompte, nouvelleBase,
} from './lib.mjs';

const PAGE = 'http://127.0.0.1:47321';
const CORPS_MAX = 256 * 1024;

for (const moteur of MOTEURS) {
  describe(`serveur (${moteur})`, () => {
    let base; let srv;
    before(async () => {
      base = await nouvelleBase(moteur);
      srv = await lancerServeur(base, { origines: [PAGE, 'https://app.exemple.fr'], args: ['--max-body', String(CORPS_MAX)] });
    });
    after(async () => {
      await srv?.arreter();
      base?.nettoyer();
    });

    it('creates accounts, refuses each invalid creation with its code, and replays an idempotent one', async () => {
      const f = fiche();
      const r = await appel(srv, 'POST', '/api/inscription', { corps: f });
      assert.equal(r.statut, 201);
      assert.match(r.corps.client, /^\d+$/);
      assert.equal(r.corps.jeton, undefined, 'creating an account never signs in');

      const deja = await appel(srv, 'POST', '/api/inscription', { corps: { ...f, email: f.email.toUpperCase() } });
      assert.equal(deja.statut, 409);
      assert.equal(deja.corps.erreur, 'email_pris');

      const refus = [
        [{ raison_sociale: '  ' }, 'champ_requis'],
        [{ raison_sociale: 'x'.repeat(201) }, 'champ_trop_long'],
        [{ email: 'pas-une-adresse' }, 'email_invalide'],
        [{ pays: 'France' }, 'champ_trop_long'],
        [{ pays: '1A' }, 'pays_invalide'],
        [{ siret: '1234567890001' }, 'siret_invalide'],
        [{ siret: '1234567890001A' }, 'siret_invalide'],
        [{ mot_de_passe: 'court' }, 'mot_de_passe_court'],
        [{ accepte_cgv: false }, 'cgv_non_acceptees'],
        [{ raison_sociale: 42 }, 'champ_invalide'],
      ];
      for (const [changement, code] of refus) {
        const x = await appel(srv, 'POST', '/api/inscription', { corps: fiche(changement) });
        assert.equal(x.statut, 400, JSON.stringify(changement));
        assert.equal(x.corps.erreur, code, JSON.stringify(changement));
        assert.ok(x.corps.message.length > 5);
      }
      // Outside France the SIRET may be absent.
      assert.equal((await appel(srv, 'POST', '/api/inscription', { corps: fiche({ pays: 'be', siret: '' }) })).statut, 201);

      const g = fiche();
      const cle = { 'Idempotency-Key': 'creation-42' };
      const un = await appel(srv, 'POST', '/api/inscription', { corps: g, entetes: cle });
      const deux = await appel(srv, 'POST', '/api/inscription', { corps: g, entetes: cle });
      assert.equal(un.statut, 201);
      assert.equal(deux.statut, 200);
      assert.equal(deux.corps.client, un.corps.client);
      const autre = await appel(srv, 'POST', '/api/inscription', { corps: fiche(), entetes: cle });
      assert.equal(autre.statut, 422);
      assert.equal(autre.corps.erreur, 'idempotence_conflit');
    });

    it('signs devices in and out: one generic refusal, one token per device, revoked tokens refused everywhere', async () => {
      const f = fiche();
      await appel(srv, 'POST', '/api/inscription', { corps: f });
      const faux = await appel(srv, 'POST', '/api/connexion', {
        corps: { email: f.email, mot_de_passe: 'mauvais mot de passe', appareil: { identifiant: appareil() } } });
      const inconnu = await appel(srv, 'POST', '/api/connexion', {
        corps: { email: `x${f.email}`, mot_de_passe: MOT_DE_PASSE, appareil: { identifiant: appareil() } } });
      assert.equal(faux.statut, 401);
      assert.deepEqual(inconnu.corps, faux.corps, 'a wrong password and an unknown e-mail read the same');
      assert.equal(faux.corps.erreur, 'identifiants_invalides');
      const sansAppareil = await appel(srv, 'POST', '/api/connexion', { corps: { email: f.email, mot_de_passe: MOT_DE_PASSE } });
      assert.equal(sansAppareil.corps.erreur, 'appareil_invalide');

      const poste = appareil();
      const a = await connecter(srv, ` ${f.email.toUpperCase()} `.trim(), MOT_DE_PASSE, poste);
      assert.match(a.jeton, /^[A-Za-z0-9_-]{43}$/);
      assert.equal((await lire(srv, a)).statut, 200);
      const telephone = await connecter(srv, f.email, MOT_DE_PASSE);
      // Signing the same device in again replaces its token.
      const a2 = await connecter(srv, f.email, MOT_DE_PASSE, poste);
      assert.equal((await lire(srv, a)).corps.erreur, 'jeton_invalide');
      assert.equal((await lire(srv, a2)).statut, 200);

      assert.equal((await appel(srv, 'POST', '/api/deconnexion', { jeton: a2.jeton, corps: {} })).statut, 200);
      const essais = [
        ['GET', `/api/donnees?depuis=0&client=${a2.client}`, undefined],
        ['POST', '/api/donnees', { client: a2.client, base: 0, champs: [{ doc: 'metre', champ: 'L', valeur: 1 }] }],
        ['POST', '/api/donnees/effacer', { client: a2.client }],
        ['GET', `/api/entreprise?client=${a2.client}`, undefined],
        ['POST', '/api/entreprise', { client: a2.client, revision: 0, fiche: { nom: 'X' } }],
        ['POST', '/api/deconnexion', {}],
      ];
      for (const [m, chemin, corps] of essais) {
        const r = await appel(srv, m, chemin, { jeton: a2.jeton, corps });
        assert.equal(r.statut, 401, `${m} ${chemin}`);
        assert.equal(r.corps.erreur, 'jeton_invalide');
        const sans = await appel(srv, m, chemin, { corps });
        assert.equal(sans.corps.erreur, 'non_connecte');
      }
      // The other device stays signed in, and nothing was written.
      const r = await lire(srv, telephone);
      assert.deepEqual(r.corps.champs, []);
      assert.equal(r.corps.rev, 0);
    });

    it('slows repeated failed sign-ins down, even with the right password', async () => {
      const f = fiche();
      await appel(srv, 'POST', '/api/inscription', { corps: f });
      const essai = (mdp) => appel(srv, 'POST', '/api/connexion', {
        corps: { email: f.email, mot_de_passe: mdp, appareil: { identifiant: appareil() } } });
      for (let i = 0; i < 5; i++) assert.equal((await essai(`mauvais ${i} essai`)).statut, 401);
      const r = await essai(MOT_DE_PASSE);
      assert.equal(r.statut, 429);
      assert.equal(r.corps.erreur, 'trop_de_tentatives');
      assert.ok(Number(r.entetes['retry-after']) >= 1);
    });

    it('syncs fields with account-wide revisions, compare-and-set and idempotent writes', async () => {
      const a = await nouveauCompte(srv);
      let r = await ecrire(srv, a, 0, [
        { doc: 'metre', champ: 'L', valeur: 8 }, { doc: 'metre', champ: 'client', valeur: { nom: 'Dupont' } },
        { doc: 'stock', champ: 'rouleaux', valeur: [], rev_lue: 0 },
      ]);
      assert.equal(r.statut, 200);
      assert.equal(r.corps.rev, 1);
      assert.deepEqual(r.corps.revs, { 'metre.L': 1, 'metre.client': 1, 'stock.rouleaux': 1 });
      r = await ecrire(srv, a, 1, [{ doc: 'fournisseurs', champ: 'liste', valeur: [{ id: 'f1' }] }]);
      assert.equal(r.corps.rev, 2);
      r = await ecrire(srv, a, 2, [{ doc: 'metre', champ: 'L', valeur: 9.5 }]);
      assert.equal(r.corps.rev, 3);

      const tout = await lire(srv, a, 0);
      assert.equal(tout.corps.rev, 3);
      assert.equal(tout.corps.cas, true);
      const par = Object.fromEntries(tout.corps.champs.map((c) => [`${c.doc}.${c.champ}`, c]));
      assert.deepEqual(Object.keys(par).sort(), ['fournisseurs.liste', 'metre.L', 'metre.client', 'stock.rouleaux']);
      assert.equal(par['metre.L'].valeur, 9.5);
      assert.equal(par['metre.L'].rev, 3);
      assert.deepEqual(par['metre.client'].valeur, { nom: 'Dupont' });
      const depuis2 = await lire(srv, a, 2);
      assert.deepEqual(depuis2.corps.champs.map((c) => c.champ), ['L']);
      assert.deepEqual((await lire(srv, a, 3)).corps.champs, []);

      // Compare-and-set: a stock write that read revision 0 after revision 1 was written is refused whole.
      r = await ecrire(srv, a, 3, [
        { doc: 'metre', champ: 'L', valeur: 1 }, { doc: 'stock', champ: 'rouleaux', valeur: ['perdu'], rev_lue: 0 }]);
      assert.equal(r.statut, 409);
      assert.equal(r.corps.erreur, 'conflit_donnees');
      assert.deepEqual((await lire(srv, a, 0)).corps, tout.corps, 'nothing of a refused write is stored');
      r = await ecrire(srv, a, 3, [{ doc: 'stock', champ: 'rouleaux', valeur: ['bon'], rev_lue: 1 }]);
      assert.equal(r.statut, 200);
      assert.equal(r.corps.revs['stock.rouleaux'], 4);

      // The same idempotency id replays the answer without a new revision.
      const champs = [{ doc: 'metre', champ: 'H', valeur: 1.4 }];
      const un = await ecrire(srv, a, 4, champs, { idempotence: 'ecriture-1' });
      const deux = await ecrire(srv, a, 4, champs, { idempotence: 'ecriture-1' });
      assert.equal(un.corps.rev, 5);
      assert.deepEqual(deux.corps, un.corps);
      assert.equal((await lire(srv, a, 0)).corps.rev, 5);
      const autre = await ecrire(srv, a, 5, [{ doc: 'metre', champ: 'H', valeur: 2 }], { idempotence: 'ecriture-1' });
      assert.equal(autre.corps.erreur, 'idempotence_conflit');

      // An empty write changes nothing.
      assert.equal((await ecrire(srv, a, 5, [])).corps.rev, 5);

      // Erasing keeps the counter: the next write goes on from it, and a
      // device that had read a stock field before the erasure may write it.
      const eff = await appel(srv, 'POST', '/api/donnees/effacer', { jeton: a.jeton, corps: { client: a.client } });
      assert.equal(eff.statut, 200);
      const vide = await lire(srv, a, 0);
      assert.deepEqual(vide.corps.champs, []);
      assert.equal(vide.corps.rev, 5);
      r = await ecrire(srv, a, 5, [{ doc: 'stock', champ: 'rouleaux', valeur: [], rev_lue: 4 }]);
      assert.equal(r.corps.rev, 6);
    });

    it('holds compare-and-set and gap-free revisions when many devices write at once', async () => {
      // Writes arriving together are stored together (one commit on SQLite):
      // a refused one must leave nothing behind, not even its revision.
      const a = await nouveauCompte(srv);
      await ecrire(srv, a, 0, [{ doc: 'stock', champ: 'rouleaux', valeur: ['départ'], rev_lue: 0 }]);
      for (let tour = 0; tour < 3; tour++) {
        const etat = (await lire(srv, a, 0)).corps;
        const avant = etat.rev;
        const lue = etat.champs.find((c) => c.champ === 'rouleaux').rev;
        // Even devices all read the same stock revision and race to replace it;
        // odd devices write fields of their own, with no condition.
        const envois = Array.from({ length: 24 }, (_, i) => {
          const propre = { doc: 'metre', champ: `t${tour}_d${i}`, valeur: { tour, i } };
          return ecrire(srv, a, avant, i % 2
            ? [propre]
            : [propre, { doc: 'stock', champ: 'rouleaux', valeur: [`tour ${tour}`, `appareil ${i}`], rev_lue: lue }]);
        });
        const reponses = await Promise.all(envois);
        const gagnants = reponses.map((r, i) => [r, i]).filter(([r, i]) => i % 2 === 0 && r.statut === 200);
        assert.equal(gagnants.length, 1, `tour ${tour}: ${gagnants.length} devices replaced the same stock revision`);
        reponses.forEach((r, i) => {
          if (i % 2) assert.equal(r.statut, 200, `tour ${tour}, device ${i}: an unconditional write was refused: ${r.texte}`);
          else if (r.statut !== 200) assert.equal(r.corps.erreur, 'conflit_donnees', `tour ${tour}, device ${i}: ${r.texte}`);
        });
        const revs = reponses.filter((r) => r.statut === 200).map((r) => r.corps.rev).sort((x, y) => x - y);
        assert.deepEqual(revs, revs.map((_, k) => avant + 1 + k), `tour ${tour}: revisions ${revs}`);

        const lu = await lire(srv, a, 0);
        assert.equal(lu.corps.rev, avant + revs.length);
        const par = new Map(lu.corps.champs.map((c) => [c.champ, c]));
        const [[gagnant, g]] = gagnants;
        assert.deepEqual(par.get('rouleaux').valeur, [`tour ${tour}`, `appareil ${g}`]);
        assert.equal(par.get('rouleaux').rev, gagnant.corps.rev);
        reponses.forEach((r, i) => {
          const propre = par.get(`t${tour}_d${i}`);
          if (r.statut === 200) assert.equal(propre?.rev, r.corps.rev, `tour ${tour}, device ${i}`);
          else assert.equal(propre, undefined, `tour ${tour}, device ${i}: a refused write left a field`);
        });
      }
    });

    it('keeps the company record with compare-and-set on its revision', async () => {
      const a = await nouveauCompte(srv);
      const q = `/api/entreprise?client=${a.client}`;
      let r = await appel(srv, 'GET', q, { jeton: a.jeton });
      assert.deepEqual(r.corps, { revision: 0, fiche: {} });
      r = await appel(srv, 'POST', '/api/entreprise', { jeton: a.jeton, corps: { client: a.client, revision: 0, fiche: { nom: 'Bleu Azur', tel: '01' } } });
      assert.equal(r.statut, 200);
      assert.equal(r.corps.revision, 1);
      assert.deepEqual(r.corps.fiche, { nom: 'Bleu Azur', tel: '01' });
      const perime = await appel(srv, 'POST', '/api/entreprise', { jeton: a.jeton, corps: { client: a.client, revision: 0, fiche: { nom: 'Ancien' } } });
      assert.equal(perime.statut, 409);
      assert.equal(perime.corps.erreur, 'conflit_entreprise');
      assert.equal(perime.corps.revision, 1);
      assert.deepEqual(perime.corps.fiche, { nom: 'Bleu Azur', tel: '01' });
      const future = await appel(srv, 'POST', '/api/entreprise', { jeton: a.jeton, corps: { client: a.client, revision: 7, fiche: {} } });
      assert.equal(future.corps.erreur, 'revision_future');
      const trop = Object.fromEntries(Array.from({ length: 301 }, (_, i) => [`c${i}`, 'x']));
      for (const [fiche, code] of [[[], 'fiche_invalide'], [trop, 'fiche_invalide'], [{ nom: 'X', 'nom-commercial': 'Y' }, 'champ_invalide'], [{ nom: 'X', 'réf': 'Y' }, 'champ_invalide']]) {
        const mauvais = await appel(srv, 'POST', '/api/entreprise', { jeton: a.jeton, corps: { client: a.client, revision: 1, fiche } });
        assert.equal(mauvais.statut, 400, code);
        assert.equal(mauvais.corps.erreur, code);
      }
      r = await appel(srv, 'GET', q, { jeton: a.jeton });
      assert.deepEqual(r.corps, { revision: 1, fiche: { nom: 'Bleu Azur', tel: '01' } });
    });

    it('refuses bad input with its status and code, changes nothing, and keeps serving', async () => {
      const a = await nouveauCompte(srv);
      await ecrire(srv, a, 0, [{ doc: 'metre', champ: 'L', valeur: 10 }]);
      const avant = (await lire(srv, a, 0)).corps;
      const post = (corps) => ({ m: 'POST', chemin: '/api/donnees', corps });
      const champ = (c) => post({ client: a.client, base: 1, champs: [{ doc: 'metre', champ: 'ok', valeur: 1 }, c] });
      const cas = [
        [{ m: 'POST', chemin: '/api/donnees', brut: '{"client":' }, 400, 'json_invalide'],
        [{ m: 'POST', chemin: '/api/donnees', brut: '[1,2]' }, 400, 'corps_invalide'],
        // Nested deeper than any record: refused before it could overflow the stack of the thread serving it.
        [{ m: 'POST', chemin: '/api/donnees', brut: `{"client":"${a.client}","base":1,"champs":[{"doc":"metre","champ":"x","valeur":${'['.repeat(100000)}${']'.repeat(100000)}}]}` }, 400, 'json_trop_profond'],
        [{ m: 'POST', chemin: '/api/donnees', brut: `{"client":"${a.client}","base":1,"champs":[{"doc":"metre","champ":"x","valeur":"${'a'.repeat(CORPS_MAX)}"}]}` }, 413, 'corps_trop_grand'],
        [champ({ doc: 'inconnu', champ: 'x', valeur: 1 }), 400, 'document_inconnu'],
        [champ({ doc: 'metre', champ: '', valeur: 1 }), 400, 'champ_invalide'],
        [champ({ doc: 'metre', champ: 'a'.repeat(61), valeur: 1 }), 400, 'champ_invalide'],
        [champ({ doc: 'metre', champ: 'a-b', valeur: 1 }), 400, 'champ_invalide'],
        [champ({ doc: 'metre', champ: 'longueur_é', valeur: 1 }), 400, 'champ_invalide'],
        [champ({ doc: 'metre', champ: 'sansvaleur' }), 400, 'valeur_manquante'],
        [champ({ doc: 'metre', champ: 'ok', valeur: 2 }), 400, 'champ_en_double'],
        [champ({ doc: 'stock', champ: 's', valeur: 1, rev_lue: 99 }), 400, 'revision_future'],
        [champ({ doc: 'stock', champ: 's', valeur: 1, rev_lue: -1 }), 400, 'revision_invalide'],
        [post({ client: a.client, base: 99, champs: [{ doc: 'metre', champ: 'L', valeur: 1 }] }), 400, 'revision_future'],
        [post({ client: a.client, base: 'x', champs: [] }), 400, 'revision_invalide'],
        [post({ client: a.client, base: 1, champs: {} }), 400, 'champs_invalides'],
        [post({ client: a.client, base: 1, champs: [{ doc: 'metre', champ: 'L', valeur: 2 }], idempotence: 'pas une clé !' }), 400, 'idempotence_invalide'],
        // A value that is not UTF-8 would break the JSON every other device reads back.
        [{ m: 'POST', chemin: '/api/donnees', brut: Buffer.concat([Buffer.from(`{"client":"${a.client}","base":1,"champs":[{"doc":"metre","champ":"L","valeur":"`), Buffer.from([0xc3, 0x28, 0xff]), Buffer.from('"}]}')]) }, 400, 'json_invalide'],
        [post({ client: a.client, base: 1, champs: Array.from({ length: 2001 }, (_, i) => ({ doc: 'metre', champ: `c${i}`, valeur: 0 })) }), 413, 'trop_de_champs'],
        [{ m: 'GET', chemin: `/api/donnees?depuis=99&client=${a.client}` }, 400, 'revision_future'],
        [{ m: 'GET', chemin: `/api/donnees?depuis=abc&client=${a.client}` }, 400, 'revision_invalide'],
        [{ m: 'GET', chemin: '/api/donnees?depuis=0' }, 400, 'client_manquant'],
        [{ m: 'GET', chemin: '/api/inexistant' }, 404, 'chemin_inconnu'],
        [{ m: 'DELETE', chemin: '/api/donnees' }, 405, 'methode_refusee'],
        [{ m: 'GET', chemin: '/api/connexion' }, 405, 'methode_refusee'],
      ];
      for (const [req, statut, code] of cas) {
        const r = await appel(srv, req.m, req.chemin, { jeton: a.jeton, corps: req.corps, brut: req.brut });
        const nom = `${req.m} ${req.chemin} ${code}`;
        assert.equal(r.statut, statut, nom);
        assert.equal(r.corps?.erreur, code, nom);
        assert.equal(typeof r.corps.message, 'string', nom);
        assert.equal(r.entetes['cache-control'], 'no-store', nom);
        assert.deepEqual((await lire(srv, a, 0)).corps, avant, `${nom}: nothing changed`);
      }
      // A request the server cannot even parse gets an answer of the same shape.
      const illisible = await envoiBrut(srv, 'REQUETE ILLISIBLE\r\n\r\n');
      assert.equal(illisible.statut, 400);
      assert.equal(illisible.corps?.erreur, 'requete_invalide');
      assert.match(illisible.tete, /^cache-control: no-store$/im);
      assert.deepEqual((await lire(srv, a, 0)).corps, avant);
    });

    it('serves other devices while connections stall in the middle of a request', async () => {
      const a = await nouveauCompte(srv);
      // Each stalled connection holds a server thread until its read time-out
      // (20 s): a body announced and never sent, or headers cut short. The
      // writes below come on new connections, as a device that starts does.
      const bloques = await Promise.all(Array.from({ length: 40 }, (_, i) => new Promise((resolve, reject) => {
        const s = net.connect(srv.port, '127.0.0.1', () => {
          s.write(i % 2
            ? `POST /api/donnees HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer ${a.jeton}\r\nContent-Type: application/json\r\nContent-Length: 5000\r\n\r\n{"client":`
            : 'GET /api/donnees?depuis=0 HTTP/1.1\r\nHost: x\r\nAutho');
          resolve(s);
        });
        s.on('error', reject);
      })));
      try {
        for (let k = 0; k < 5; k++) {
          const r = await ecrire(srv, a, k, [{ doc: 'metre', champ: 'L', valeur: k }], {}, { delai: 10000, neuve: true });
          assert.equal(r.statut, 200);
          assert.equal(r.corps.rev, k + 1);
        }
      } finally {
        for (const s of bloques) s.destroy();
      }
    });

    it('keeps accounts apart: another account\'s token, number or data are refused and untouched', async () => {
      const a = await nouveauCompte(srv);
      const b = await nouveauCompte(srv);
      await ecrire(srv, a, 0, [{ doc: 'metre', champ: 'client', valeur: { nom: 'Secret A' } }]);
      await appel(srv, 'POST', '/api/entreprise', { jeton: a.jeton, corps: { client: a.client, revision: 0, fiche: { nom: 'A SARL' } } });
      const lireA = async () => [(await lire(srv, a, 0)).corps, (await appel(srv, 'GET', `/api/entreprise?client=${a.client}`, { jeton: a.jeton })).corps];
      const avant = await lireA();

      // B's token with A's account number, on every path.
      const essais = [
        ['GET', `/api/donnees?depuis=0&client=${a.client}`, undefined],
        ['POST', '/api/donnees', { client: a.client, base: 0, champs: [{ doc: 'metre', champ: 'client', valeur: 'volé' }] }],
        ['POST', '/api/donnees/effacer', { client: a.client }],
        ['GET', `/api/entreprise?client=${a.client}`, undefined],
        ['POST', '/api/entreprise', { client: a.client, revision: 1, fiche: { nom: 'volé' } }],
        ['POST', '/api/donnees', { client: Number(a.client), base: 0, champs: [] }],
        ['POST', '/api/donnees', { client: `${a.client}.0`, base: 0, champs: [] }],
        ['POST', '/api/donnees', { client: [a.client], base: 0, champs: [] }],
      ];
      for (const [m, chemin, corps] of essais) {
        const r = await appel(srv, m, chemin, { jeton: b.jeton, corps });
        assert.equal(r.statut, 403, `${m} ${chemin} ${JSON.stringify(corps)}`);
        assert.equal(r.corps.erreur, 'client_refuse');
        assert.ok(!r.texte.includes('Secret A') && !r.texte.includes('A SARL'));
      }
      // B's own number with B's token sees only B's (empty) data; B's writes
      // stay B's even when they name A's fields.
      assert.deepEqual((await lire(srv, b, 0)).corps.champs, []);
      await ecrire(srv, b, 0, [{ doc: 'metre', champ: 'client', valeur: 'de B' }]);
      await appel(srv, 'POST', '/api/donnees/effacer', { jeton: b.jeton, corps: { client: b.client } });
      await appel(srv, 'POST', '/api/entreprise', { jeton: b.jeton, corps: { client: b.client, revision: 0, fiche: { nom: 'B' } } });
      // A forged or truncated token is no one's.
      for (const jeton of [a.jeton.slice(0, -1), `${a.jeton}x`, a.jeton.replace(/^./, (c) => (c === 'A' ? 'B' : 'A'))]) {
        assert.equal((await appel(srv, 'GET', `/api/donnees?depuis=0&client=${a.client}`, { jeton })).statut, 401);
      }
      assert.deepEqual(await lireA(), avant);
    });

    it('answers page origins of its list only, and never lets an answer be cached', async () => {
      const pre = await appel(srv, 'OPTIONS', '/api/donnees', {
        entetes: { Origin: PAGE, 'Access-Control-Request-Method': 'POST', 'Access-Control-Request-Headers': 'authorization,content-type' } });
      assert.equal(pre.statut, 204);
      assert.equal(pre.entetes['access-control-allow-origin'], PAGE);
      assert.match(pre.entetes['access-control-allow-headers'], /Authorization/);
      const web = await appel(srv, 'POST', '/api/connexion', { entetes: { Origin: 'https://app.exemple.fr' }, corps: {} });
      assert.equal(web.entetes['access-control-allow-origin'], 'https://app.exemple.fr');
      assert.equal(web.entetes.vary, 'Origin');
      for (const origine of ['http://127.0.0.1:47322', 'https://app.exemple.fr.evil.com', 'null']) {
        const r = await appel(srv, 'OPTIONS', '/api/donnees', { entetes: { Origin: origine } });
        assert.equal(r.statut, 403, origine);
        assert.equal(r.entetes['access-control-allow-origin'], undefined);
        const p = await appel(srv, 'POST', '/api/inscription', { entetes: { Origin: origine }, corps: fiche() });
        assert.equal(p.corps.erreur, 'origine_refusee');
      }
      const cgv = await appel(srv, 'GET', '/cgv.html');
      assert.equal(cgv.statut, 200);
      assert.match(cgv.entetes['content-type'], /text\/html/);
      assert.equal(cgv.entetes['cache-control'], 'no-store');
    });

    it('writes no password, token, e-mail or stored value to its log', async () => {
      const a = await nouveauCompte(srv, { raison_sociale: 'Nom Très Personnel' });
      await ecrire(srv, a, 0, [{ doc: 'metre', champ: 'client', valeur: 'Valeur Privée' }]);
      const journal = srv.journal();
      assert.match(journal, /POST \/api\/donnees 200/);
      for (const secret of [MOT_DE_PASSE, a.jeton, a.email, 'Nom Très Personnel', 'Valeur Privée', 'depuis=']) {
        assert.ok(!journal.includes(secret), secret);
      }
    });
  });
}
