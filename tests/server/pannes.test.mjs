// What must hold when things go wrong: the server killed during a burst of
// writes, and two server processes writing one account on one PostgreSQL.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';

import { MOTEURS, appel, attendre, connecter, ecrire, lancerServeur, lire, nouveauCompte, nouvelleBase } from './lib.mjs';

// Each write sets three fields of its own (so no write hides another): a
// write is either wholly there or wholly absent, never in part.
function champsDe(ecrivain, n) {
  return ['a', 'b', 'c'].map((s) => ({ doc: 'metre', champ: `w${ecrivain}_${n}_${s}`, valeur: { n, s, bourre: 'x'.repeat(200) } }));
}

function rafale(srvs, a, { ecrivains, duree }) {
  const acquittees = [];
  const tentees = [];
  const fin = Date.now() + duree;
  const course = Promise.all(Array.from({ length: ecrivains }, async (_, e) => {
    const srv = srvs[e % srvs.length];
    for (let n = 0; Date.now() < fin; n++) {
      tentees.push([e, n]);
      let r;
      try {
        r = await ecrire(srv, a, 0, champsDe(e, n));
      } catch {
        return; // the server went away mid-request: unacknowledged
      }
      if (r.statut !== 200) return;
      acquittees.push({ e, n, rev: r.corps.rev });
    }
  }));
  return { acquittees, tentees, fini: course.then(() => ({ acquittees, tentees })) };
}

function parChamp(champs) {
  return new Map(champs.map((c) => [c.champ, c]));
}

for (const moteur of MOTEURS) {
  describe(`pannes (${moteur})`, () => {
    it('keeps every acknowledged write, and no write in part, across a kill -9 in a burst', async () => {
      const base = await nouvelleBase(moteur);
      let srv = await lancerServeur(base);
      try {
        const a = await nouveauCompte(srv);
        const course = rafale([srv], a, { ecrivains: 12, duree: 120000 });
        // Killed in full flow, once a good number of writes were acknowledged.
        const limite = Date.now() + 60000;
        while (course.acquittees.length < 40 && Date.now() < limite) await attendre(20);
        await srv.tuer();
        const { acquittees, tentees } = await course.fini;
        assert.ok(acquittees.length > 20, `only ${acquittees.length} writes acknowledged`);

        srv = await lancerServeur(base);
        const lu = await lire(srv, a, 0);
        assert.equal(lu.statut, 200);
        const champs = parChamp(lu.corps.champs);
        for (const { e, n, rev } of acquittees) {
          for (const c of champsDe(e, n)) {
            const trouve = champs.get(c.champ);
            assert.ok(trouve, `acknowledged ${c.champ} lost`);
            assert.deepEqual(trouve.valeur, c.valeur);
            assert.equal(trouve.rev, rev);
          }
        }
        for (const [e, n] of tentees) {
          const presents = champsDe(e, n).filter((c) => champs.has(c.champ)).length;
          assert.ok(presents === 0 || presents === 3, `write ${e}/${n} half there (${presents} of 3)`);
        }
        // Revisions are gap-free: one per stored write, the last one the account's.
        const revs = [...new Set(lu.corps.champs.map((c) => c.rev))].sort((x, y) => x - y);
        assert.deepEqual(revs, revs.map((_, i) => i + 1));
        assert.equal(lu.corps.rev, revs.length);
        // The restarted server takes writes again, after the last revision.
        const suite = await ecrire(srv, a, lu.corps.rev, [{ doc: 'metre', champ: 'apres', valeur: 1 }]);
        assert.equal(suite.corps.rev, lu.corps.rev + 1);
      } finally {
        await srv.arreter();
        base.nettoyer();
      }
    });
  });
}

describe('two server processes on one PostgreSQL', () => {
  it('give one account strictly increasing, gap-free revisions, lose no write, and readers miss none', async () => {
    const base = await nouvelleBase('postgres');
    const srvs = [await lancerServeur(base), await lancerServeur(base)];
    try {
      const a = await nouveauCompte(srvs[0]);
      // The same account signed in through the other process as another device.
      const a2 = await connecter(srvs[1], a.email, a.mdp);
      // A reader on each process follows the account with depuis = last rev.
      let fini = false;
      const lecteurs = srvs.map(async (srv, i) => {
        const compte = i === 0 ? a : a2;
        const vus = new Map();
        let rev = 0;
        const suivre = async () => {
          const r = await lire(srv, compte, rev);
          assert.equal(r.statut, 200);
          for (const c of r.corps.champs) vus.set(c.champ, c.rev);
          assert.ok(r.corps.rev >= rev);
          rev = r.corps.rev;
        };
        while (!fini) { await suivre(); await attendre(5); }
        await suivre();
        return vus;
      });
      // Writers alternate between the two processes, interleaving writes of one account.
      const { acquittees } = await rafale(srvs, a, { ecrivains: 10, duree: 3000 }).fini;
      fini = true;
      const vus = await Promise.all(lecteurs);

      const revs = acquittees.map((x) => x.rev).sort((x, y) => x - y);
      assert.equal(new Set(revs).size, revs.length, 'two writes got the same revision');
      assert.deepEqual(revs, revs.map((_, i) => i + 1), 'revisions have gaps');
      // Per writer, later writes got later revisions.
      for (let e = 0; e < 10; e++) {
        const siennes = acquittees.filter((x) => x.e === e).sort((x, y) => x.n - y.n).map((x) => x.rev);
        assert.deepEqual(siennes, [...siennes].sort((x, y) => x - y));
      }
      const tout = parChamp((await lire(srvs[1], a2, 0)).corps.champs);
      assert.equal(tout.size, acquittees.length * 3, 'a write is missing');
      for (const v of vus) {
        assert.equal(v.size, tout.size, 'a reader following with depuis missed a write');
        for (const [champ, rev] of v) assert.equal(tout.get(champ).rev, rev);
      }
    } finally {
      for (const s of srvs) await s.arreter();
      base.nettoyer();
    }
  });
});

describe('PostgreSQL dropping the server\'s connections', () => {
  it('answers "try again" meanwhile, keeps every acknowledged write whole, and serves again without a restart', async () => {
    const base = await nouvelleBase('postgres');
    const srv = await lancerServeur(base);
    try {
      const a = await nouveauCompte(srv);
      // Writers that go on after a refusal, as the page's timers do.
      const acquittees = [];
      const tentees = [];
      const refus = [];
      let fini = false;
      const ecrivains = Array.from({ length: 8 }, async (_, e) => {
        for (let n = 0; !fini; n++) {
          tentees.push([e, n]);
          const r = await ecrire(srv, a, 0, champsDe(e, n));
          if (r.statut === 200) acquittees.push({ e, n, rev: r.corps.rev });
          else refus.push(r);
        }
      });
      // The database ends every connection of the server, three times over
      // (an administrator, a fail-over, a restart of the database).
      for (let k = 0; k < 3; k++) {
        await attendre(300);
        base.psql('SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid()');
      }
      await attendre(300);
      fini = true;
      await Promise.all(ecrivains);

      assert.ok(refus.length > 0, 'no request met a dropped connection');
      for (const r of refus) {
        assert.equal(r.statut, 503, r.texte);
        assert.equal(r.corps.erreur, 'serveur_occupe');
        assert.match(r.corps.message, /réessayez/);
      }
      // Served again: the server opened new connections by itself.
      const suite = await ecrire(srv, a, 0, [{ doc: 'metre', champ: 'apres', valeur: 1 }]);
      assert.equal(suite.statut, 200, suite.texte);
      const lu = await lire(srv, a, 0);
      const champs = parChamp(lu.corps.champs);
      for (const { e, n, rev } of acquittees) {
        for (const c of champsDe(e, n)) assert.equal(champs.get(c.champ)?.rev, rev, `acknowledged ${c.champ} lost`);
      }
      for (const [e, n] of tentees) {
        const presents = champsDe(e, n).filter((c) => champs.has(c.champ)).length;
        assert.ok(presents === 0 || presents === 3, `write ${e}/${n} half there (${presents} of 3)`);
      }
      const revs = [...new Set(lu.corps.champs.map((c) => c.rev))].sort((x, y) => x - y);
      assert.deepEqual(revs, revs.map((_, i) => i + 1), 'revisions have gaps');
    } finally {
      await srv.arreter();
      base.nettoyer();
    }
  });
});
