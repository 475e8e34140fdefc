// Numbered quotes over real HTTP on both stores: numbers and versions, the
// same request answered once, the states of a version, and every refusal.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import { dossierTemporaire } from '../browser/lib.mjs';

import { MOTEURS, appel, lancerServeur, nouveauCompte, nouvelleBase } from './lib.mjs';
import {
  anneeDans, changerEtat, demande, empreinte, empreinteFnv, lirePiece, lister, numeroter, snapshot, verifierNumerotation,
} from './pieces-lib.mjs';

const ISO = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z$/;

for (const moteur of MOTEURS) {
  describe(`numbered quotes (${moteur})`, () => {
    let base; let srv;
    before(async () => {
      base = await nouvelleBase(moteur);
      srv = await lancerServeur(base);
    });
    after(async () => {
      await srv?.arreter();
      base?.nettoyer();
    });

    it('numbers quotes per account and year, makes versions from the highest one, and answers a repeated uid once', async () => {
      const a = await nouveauCompte(srv);
      const an = anneeDans('Europe/Paris');
      const d1 = snapshot(1);
      const c1 = demande(a, d1);
      const r1 = await numeroter(srv, a, c1);
      assert.equal(r1.statut, 201, r1.texte);
      assert.deepEqual({ ...r1.corps, le: undefined, etat_le: undefined }, {
        numero: `DEV-${an}-0001`, racine: `DEV-${an}-0001`, indice: '', type: 'DEV', etat: 'emis',
        le: undefined, etat_le: undefined, resume: c1.resume,
      });
      assert.match(r1.corps.le, ISO);
      assert.equal(r1.corps.donnees, undefined);

      // The same request again (a lost answer): the same piece, no new number.
      const encore = await numeroter(srv, a, c1);
      assert.equal(encore.statut, 200);
      assert.deepEqual(encore.corps, r1.corps);
      // The same uid with another content never gets a number.
      const autre = await numeroter(srv, a, demande(a, snapshot(2), { uid: c1.uid }));
      assert.equal(autre.statut, 409);
      assert.equal(autre.corps.erreur, 'uid_autre_contenu');
      const sansEmp = await numeroter(srv, a, demande(a, d1, { uid: c1.uid, emp: null }));
      assert.equal(sansEmp.statut, 200, 'the fingerprint is optional and not part of the content');
      const fnv = await numeroter(srv, a, demande(a, d1, { uid: c1.uid, emp: empreinteFnv(d1) }));
      assert.equal(fnv.statut, 200, 'the stand-in fingerprint of a device without a digest function');

      const r2 = await numeroter(srv, a, demande(a, snapshot(3, { nom: 'Martin' })));
      assert.equal(r2.corps.numero, `DEV-${an}-0002`);

      // Versions: from any number of the root, the next mark after the highest.
      const v = [];
      for (const parent of [r1.corps.numero, `DEV-${an}-0001-B`, r1.corps.numero]) {
        const r = await numeroter(srv, a, demande(a, snapshot(10 + v.length), { parent }));
        assert.equal(r.statut, 201, r.texte);
        v.push(r.corps);
      }
      assert.deepEqual(v.map((p) => [p.numero, p.racine, p.indice]), [
        [`DEV-${an}-0001-B`, `DEV-${an}-0001`, 'B'],
        [`DEV-${an}-0001-C`, `DEV-${an}-0001`, 'C'],
        [`DEV-${an}-0001-D`, `DEV-${an}-0001`, 'D'],
      ]);
      // A new root after versions takes the next root number.
      assert.equal((await numeroter(srv, a, demande(a, snapshot(20)))).corps.numero, `DEV-${an}-0003`);

      // Another account numbers from 1, and sees none of these.
      const b = await nouveauCompte(srv);
      assert.equal((await numeroter(srv, b, demande(b, snapshot(1, { nom: 'Client de B' })))).corps.numero, `DEV-${an}-0001`);
      assert.equal((await lister(srv, b)).corps.pieces.length, 1);

      const l = await lister(srv, a);
      assert.equal(l.statut, 200);
      assert.deepEqual(l.corps.etatsFacturation, {});
      assert.deepEqual(l.corps.pieces.map((p) => p.numero), [
        `DEV-${an}-0001`, `DEV-${an}-0002`, `DEV-${an}-0001-B`, `DEV-${an}-0001-C`, `DEV-${an}-0001-D`, `DEV-${an}-0003`]);
      assert.ok(l.corps.pieces.every((p) => p.donnees === undefined && p.type === 'DEV' && ISO.test(p.le)));
      verifierNumerotation(assert, l.corps.pieces);

      // One piece comes back with its snapshot as sent.
      const un = await lirePiece(srv, a, r1.corps.numero);
      assert.equal(un.statut, 200);
      assert.deepEqual(un.corps.donnees, d1);
      assert.equal(empreinte(un.corps.donnees), c1.emp);
      assert.equal((await lirePiece(srv, b, r1.corps.numero)).statut, 200, "b's own DEV-…-0001");
      assert.notDeepEqual((await lirePiece(srv, b, r1.corps.numero)).corps.donnees, d1);
    });

    it('keeps version marks in creation order when sorted as text, past "Z"', async () => {
      const a = await nouveauCompte(srv);
      const premiere = (await numeroter(srv, a, demande(a, snapshot(1)))).corps;
      const indices = [];
      for (let i = 0; i < 27; i++) {
        const r = await numeroter(srv, a, demande(a, snapshot(2 + i), { parent: premiere.numero }));
        assert.equal(r.statut, 201, r.texte);
        indices.push(r.corps.indice);
      }
      assert.deepEqual(indices.slice(0, 3), ['B', 'C', 'D']);
      assert.deepEqual(indices.slice(-3), ['Z', 'ZB', 'ZC']);
      assert.deepEqual([...indices].sort(), indices);
      assert.equal(new Set(indices).size, indices.length);
    });

    it('records the client\'s answer on the latest version only, and freezes a signed quote', async () => {
      const a = await nouveauCompte(srv);
      const p1 = (await numeroter(srv, a, demande(a, snapshot(1)))).corps;
      const p2 = (await numeroter(srv, a, demande(a, snapshot(2), { parent: p1.numero }))).corps;
      const autre = (await numeroter(srv, a, demande(a, snapshot(3, { nom: 'Autre' })))).corps;

      const refus = async (numero, etat, date, statut, code) => {
        const r = await changerEtat(srv, a, numero, etat, date);
        assert.equal(r.statut, statut, `${numero} ${etat} ${date}: ${r.texte}`);
        assert.equal(r.corps.erreur, code);
        assert.ok(r.corps.message.includes(numero) || code === 'date_invalide');
      };
      await refus(p1.numero, 'signe', '2026-03-02', 409, 'version_remplacee');
      await refus(p1.numero, 'refuse', undefined, 409, 'version_remplacee');

      const signe = await changerEtat(srv, a, p2.numero, 'signe', '2026-03-02');
      assert.equal(signe.statut, 200);
      assert.equal(signe.corps.etat, 'signe');
      assert.equal(signe.corps.etat_le, '2026-03-02');
      assert.equal(signe.corps.numero, p2.numero);
      // The same answer again changes nothing; another date is refused.
      assert.deepEqual((await changerEtat(srv, a, p2.numero, 'signe', '2026-03-02')).corps, signe.corps);
      await refus(p2.numero, 'signe', '2026-03-05', 409, 'etat_non_emis');
      await refus(p2.numero, 'refuse', undefined, 409, 'etat_non_emis');

      // A signed quote takes no new version, from any of its numbers.
      for (const parent of [p1.numero, p2.numero]) {
        const r = await numeroter(srv, a, demande(a, snapshot(7), { parent }));
        assert.equal(r.statut, 409);
        assert.equal(r.corps.erreur, 'devis_signe');
        assert.ok(r.corps.message.includes(p2.numero), r.corps.message);
      }
      // "Annuler" brings it back to "emis"; then the quote can change again.
      const annule = await changerEtat(srv, a, p2.numero, 'emis');
      assert.equal(annule.corps.etat, 'emis');
      assert.match(annule.corps.etat_le, ISO);
      const p3 = await numeroter(srv, a, demande(a, snapshot(8), { parent: p1.numero }));
      assert.equal(p3.corps.indice, 'C');

      // Refused, then signed only after "Annuler".
      const r = await changerEtat(srv, a, autre.numero, 'refuse');
      assert.equal(r.corps.etat, 'refuse');
      assert.match(r.corps.etat_le, ISO);
      await refus(autre.numero, 'signe', '2026-04-01', 409, 'etat_non_emis');
      assert.equal((await changerEtat(srv, a, autre.numero, 'emis')).corps.etat, 'emis');
      assert.equal((await changerEtat(srv, a, autre.numero, 'signe', '2024-02-29')).corps.etat_le, '2024-02-29');

      const l = (await lister(srv, a)).corps.pieces;
      assert.deepEqual(l.map((p) => [p.numero, p.etat]), [
        [p1.numero, 'emis'], [p2.numero, 'emis'], [autre.numero, 'signe'], [p3.corps.numero, 'emis']]);
    });

    it('refuses bad requests with a status, a code and a French message, and numbers nothing', async () => {
      const a = await nouveauCompte(srv);
      const b = await nouveauCompte(srv);
      const premiere = demande(a, snapshot(1));
      const p = (await numeroter(srv, a, premiere)).corps;
      const avant = (await lister(srv, a)).corps;
      const d = snapshot(2);
      const sans = (champ) => { const c = demande(a, d); delete c[champ]; return c; };
      const avec = (extra) => ({ ...demande(a, d), ...extra });
      const creer = (corps, jeton = a.jeton) => ({ m: 'POST', chemin: '/api/pieces', corps, jeton });
      const etat = (numero, corps, jeton = a.jeton) => ({ m: 'POST', chemin: `/api/pieces/${numero}/etat`, corps: { client: a.client, ...corps }, jeton });
      const cas = [
        [creer(demande(a, d), null), 401, 'non_connecte'],
        [creer(demande(a, d), b.jeton), 403, 'client_refuse'],
        [creer(sans('client')), 400, 'client_manquant'],
        [{ m: 'POST', chemin: '/api/pieces', brut: '{"type":', jeton: a.jeton }, 400, 'json_invalide'],
        [creer(sans('type')), 400, 'type_invalide'],
        [creer(avec({ type: 'FAC' })), 400, 'type_invalide'],
        [creer(sans('uid')), 400, 'uid_invalide'],
        [creer(avec({ uid: `D${'a'.repeat(24)}` })), 400, 'uid_invalide'],
        [creer(avec({ uid: `d${'a'.repeat(23)}` })), 400, 'uid_invalide'],
        [creer(avec({ uid: `d${'A'.repeat(24)}` })), 400, 'uid_invalide'],
        [creer(avec({ uid: `d${'a'.repeat(24)}\n` })), 400, 'uid_invalide'],
        [creer(sans('donnees')), 400, 'donnees_invalides'],
        [{ m: 'POST', chemin: '/api/pieces', brut: JSON.stringify(demande(a, d)).replace('"v":1', `"v":1,"x":${'['.repeat(100000)}${']'.repeat(100000)}`), jeton: a.jeton }, 400, 'json_trop_profond'],
        [creer(avec({ donnees: [d] })), 400, 'donnees_invalides'],
        [creer(demande(a, { ...d, lignes: [] })), 422, 'devis_vide'],
        [creer(demande(a, { ...d, lignes: undefined })), 422, 'devis_vide'],
        [creer(sans('resume')), 400, 'resume_invalide'],
        [creer(avec({ resume: { client: 'X', chantier: '', ht: '10', ttc: 12 } })), 400, 'resume_invalide'],
        [creer(avec({ parent: 42 })), 400, 'parent_invalide'],
        [creer(avec({ parent: 'DEV-2020-9999' })), 422, 'parent_inconnu'],
        [creer(avec({ parent: "DEV-2020-0001' OR 1=1" })), 422, 'parent_inconnu'],
        [creer(demande(a, d, { emp: empreinte(snapshot(3)) })), 422, 'empreinte_invalide'],
        [creer(demande(a, d, { emp: empreinte(d).toUpperCase() })), 422, 'empreinte_invalide'],
        [creer(demande(a, d, { emp: 42 })), 422, 'empreinte_invalide'],
        [creer(demande(a, d, { emp: empreinteFnv(snapshot(3)) })), 422, 'empreinte_invalide'],
        [creer(demande(a, d, { emp: '' })), 422, 'empreinte_invalide'],
        [etat(p.numero, { etat: 'annule' }), 400, 'etat_invalide'],
        [etat(p.numero, {}), 400, 'etat_invalide'],
        [etat(p.numero, { etat: 'signe' }), 400, 'date_invalide'],
        [etat(p.numero, { etat: 'signe', date: '2026-02-30' }), 400, 'date_invalide'],
        [etat(p.numero, { etat: 'signe', date: '02/03/2026' }), 400, 'date_invalide'],
        [etat(p.numero, { etat: 'signe', date: '2026-3-2' }), 400, 'date_invalide'],
        [etat(p.numero, { etat: 'refuse', date: 'hier' }), 400, 'date_invalide'],
        [etat(p.numero, { etat: 'signe', date: '2026-03-02' }, b.jeton), 403, 'client_refuse'],
        [etat('DEV-2000-0001', { etat: 'refuse' }), 404, 'piece_inconnue'],
        [etat('pas-un-numero', { etat: 'refuse' }), 404, 'piece_inconnue'],
        [{ m: 'GET', chemin: `/api/pieces/DEV-2000-0001?client=${a.client}`, jeton: a.jeton }, 404, 'piece_inconnue'],
        [{ m: 'GET', chemin: `/api/pieces/${p.numero}`, jeton: a.jeton }, 400, 'client_manquant'],
        [{ m: 'GET', chemin: '/api/pieces', jeton: a.jeton }, 400, 'client_manquant'],
        [{ m: 'DELETE', chemin: '/api/pieces', jeton: a.jeton }, 405, 'methode_refusee'],
        [{ m: 'POST', chemin: `/api/pieces/${p.numero}`, jeton: a.jeton, corps: {} }, 405, 'methode_refusee'],
        [{ m: 'GET', chemin: `/api/pieces/${p.numero}/etat`, jeton: a.jeton }, 405, 'methode_refusee'],
        [{ m: 'GET', chemin: `/api/pieces/${p.numero}/autre`, jeton: a.jeton }, 404, 'chemin_inconnu'],
      ];
      for (const [req, statut, code] of cas) {
        const r = await appel(srv, req.m, req.chemin, { jeton: req.jeton ?? undefined, corps: req.corps, brut: req.brut });
        const nom = `${req.m} ${req.chemin} ${code} ${JSON.stringify(req.corps ?? req.brut)?.slice(0, 120)}`;
        assert.equal(r.statut, statut, `${nom}: ${r.texte}`);
        assert.equal(r.corps?.erreur, code, nom);
        assert.match(r.corps.message, /[a-zé] /, nom);
      }
      assert.deepEqual((await lister(srv, a)).corps, avant, 'nothing was numbered nor changed');

      // Another account's piece does not exist for b: read, answer, parent.
      assert.equal((await lirePiece(srv, b, p.numero)).corps.erreur, 'piece_inconnue');
      assert.equal((await changerEtat(srv, b, p.numero, 'refuse')).corps.erreur, 'piece_inconnue');
      const vole = await numeroter(srv, b, demande(b, d, { parent: p.numero }));
      assert.equal(vole.corps.erreur, 'parent_inconnu');
      assert.deepEqual((await lister(srv, b)).corps.pieces, []);
      // A uid is an account's own: b may use a's.
      const memeUid = await numeroter(srv, b, demande(b, d, { uid: premiere.uid }));
      assert.equal(memeUid.statut, 201);

      // The log names the paths, never a number, a client or a snapshot.
      const journal = srv.journal();
      assert.match(journal, /POST \/api\/pieces 201 /);
      assert.match(journal, /GET \/api\/pieces\/\{numero\} 404 /);
      assert.match(journal, /POST \/api\/pieces\/\{numero\}\/etat 400 /);
      for (const secret of [p.numero, 'Dupont', 'Piscines du Sud', premiere.uid]) assert.ok(!journal.includes(secret), secret);
    });
  });
}

// The server under a clock of the test's own (tests/server/outils/horloge.c,
// preloaded): the year of a number is read at the instant written in a file.
function horlogeDeTest() {
  const dossier = dossierTemporaire('qv-horloge-');
  const lib = path.join(dossier, 'horloge.so');
  execFileSync('cc', ['-shared', '-fPIC', '-O2', '-o', lib, path.join(import.meta.dirname, 'outils/horloge.c')]);
  const fichier = path.join(dossier, 'maintenant');
  return {
    env: { LD_PRELOAD: lib, QV_HORLOGE: fichier },
    regler: (iso) => fs.writeFileSync(fichier, String(Math.floor(Date.parse(iso) / 1000))),
    nettoyer: () => fs.rmSync(dossier, { recursive: true, force: true }),
  };
}

describe('numbering time zone', () => {
  it('starts a new count at New Year in the configured zone; versions keep their root\'s year', async () => {
    const horloge = horlogeDeTest();
    const base = await nouvelleBase('sqlite');
    const paris = await lancerServeur(base, { env: horloge.env });
    try {
      const a = await nouveauCompte(paris);
      const numero = async (iso, parent) => {
        horloge.regler(iso);
        const r = await numeroter(paris, a, demande(a, snapshot(Math.random()), { parent }));
        assert.equal(r.statut, 201, r.texte);
        return r.corps.numero;
      };
      assert.equal(await numero('2026-12-31T22:58:00Z'), 'DEV-2026-0001'); // 23:58 in Paris
      assert.equal(await numero('2026-12-31T22:59:59Z'), 'DEV-2026-0002');
      assert.equal(await numero('2026-12-31T23:00:00Z'), 'DEV-2027-0001'); // midnight in Paris, still 2026 in UTC
      assert.equal(await numero('2026-12-31T23:10:00Z', 'DEV-2026-0001'), 'DEV-2026-0001-B');
      assert.equal(await numero('2027-01-01T09:00:00Z'), 'DEV-2027-0002');
      assert.equal(await numero('2027-06-30T22:30:00Z'), 'DEV-2027-0003'); // summer time: 00:30 on 1 July
      await paris.arreter();
      // The same instant in a zone behind UTC still belongs to the old year.
      const utc = await lancerServeur(base, { env: horloge.env, args: ['--time-zone', 'America/Sao_Paulo'] });
      try {
        horloge.regler('2028-01-01T02:00:00Z');
        const r = await numeroter(utc, a, demande(a, snapshot(99)));
        assert.equal(r.corps.numero, 'DEV-2027-0004');
      } finally {
        await utc.arreter();
      }
    } finally {
      await paris.arreter();
      base.nettoyer();
      horloge.nettoyer();
    }
  });

  it('takes the year of a number in the configured time zone, and refuses an unknown zone', async () => {
    const base = await nouvelleBase('sqlite');
    try {
      await assert.rejects(lancerServeur(base, { args: ['--time-zone', 'Europe/Atlantide'] }), /fuseau horaire inconnu/);
      await assert.rejects(lancerServeur(base, { args: ['--time-zone', '../../etc/passwd'] }), /fuseau horaire inconnu/);
      for (const zone of ['Pacific/Kiritimati', 'Pacific/Pago_Pago']) {
        const srv = await lancerServeur(base, { args: ['--time-zone', zone] });
        try {
          const a = await nouveauCompte(srv);
          const r = await numeroter(srv, a, demande(a, snapshot(1)));
          assert.equal(r.corps.racine.slice(4, 8), anneeDans(zone), zone);
        } finally {
          await srv.arreter();
        }
      }
    } finally {
      base.nettoyer();
    }
  });
});
