// Numbering under stress: 16 devices creating quotes and versions while the
// server is killed (-9) and restarted, and two server processes on one
// PostgreSQL, one of them killed mid-burst. Numbers per account and year
// stay gap-free and unique, and a request sent again (its answer lost) gets
// the piece it created, never a second number.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';

import { MOTEURS, attendre, connecter, lancerServeur, nouveauCompte, nouvelleBase } from './lib.mjs';
import { demande, lister, numeroter, snapshot, verifierNumerotation } from './pieces-lib.mjs';

/**
 * `clients` devices, each making `parClient` requests in turn over `comptes`:
 * a new quote, or every third time a new version of its last one. A request
 * without an answer (server killed, refused connection, 5xx) is sent again,
 * with the same uid, to a live server until it is answered. With `doublon`,
 * every fourth request (versions and new quotes in turn) goes to every live
 * server at once.
 */
function flotte(cible, comptes, { clients = 16, parClient = 8, doublon = false } = {}) {
  const recus = []; // { compte, uid, numero, statut }
  let repetes = 0;
  const envoyer = async (i, a, corps) => {
    for (let essai = 0; ; essai++) {
      const vivants = cible.srvs.filter((s) => s.proc.exitCode === null && s.proc.signalCode === null);
      const srv = vivants[(i + essai) % Math.max(vivants.length, 1)];
      if (essai) repetes += 1;
      if (!srv) { await attendre(50); continue; }
      try {
        const r = await numeroter(srv, a, corps);
        if (r.statut < 500) return r;
      } catch { /* no answer: send again */ }
      await attendre(30);
    }
  };
  const course = Promise.all(Array.from({ length: clients }, async (_, i) => {
    const a = comptes[i % comptes.length];
    let dernier = null;
    for (let k = 0; k < parClient; k++) {
      const corps = demande(a, snapshot(i * 100 + k, { nom: `Client ${i}` }), { parent: k % 3 === 2 ? dernier : undefined });
      const envois = doublon && k % 4 === 2 ? cible.srvs.map((_, j) => envoyer(i + j, a, corps)) : [envoyer(i, a, corps)];
      const reponses = await Promise.all(envois);
      for (const r of reponses) {
        assert.ok(r.statut === 201 || r.statut === 200, `${r.statut} ${r.texte}`);
        recus.push({ compte: a, uid: corps.uid, numero: r.corps.numero, statut: r.statut, corps });
      }
      if (k % 3 !== 2) dernier = reponses[0].corps.numero;
    }
  }));
  return { recus, repetes: () => repetes, fini: course };
}

async function verifier(srv, comptes, recus) {
  // One number per uid, however many times it was sent and answered.
  const parUid = new Map();
  for (const r of recus) {
    if (parUid.has(r.uid)) assert.equal(parUid.get(r.uid), r.numero, `uid ${r.uid} answered two numbers`);
    parUid.set(r.uid, r.numero);
  }
  let total = 0;
  for (const a of comptes) {
    const l = await lister(srv, a);
    assert.equal(l.statut, 200);
    verifierNumerotation(assert, l.corps.pieces);
    const attendus = [...new Set(recus.filter((r) => r.compte === a).map((r) => r.numero))].sort();
    assert.deepEqual(l.corps.pieces.map((p) => p.numero).sort(), attendus, 'a stored piece no request was answered with');
    total += attendus.length;
  }
  assert.equal(total, parUid.size);
  // Every request sent once more answers its own piece, and numbers nothing.
  const premiers = [...new Map(recus.map((r) => [r.uid, r])).values()];
  for (const r of premiers.filter((_, i) => i % 4 === 0)) {
    const encore = await numeroter(srv, r.compte, r.corps);
    assert.equal(encore.statut, 200);
    assert.equal(encore.corps.numero, r.numero);
  }
  for (const a of comptes) assert.equal((await lister(srv, a)).corps.pieces.length, new Set(recus.filter((r) => r.compte === a).map((r) => r.uid)).size);
}

for (const moteur of MOTEURS) {
  describe(`numbering across a kill -9 (${moteur})`, () => {
    it('16 devices of two accounts: no gap, no double, one piece per uid', async () => {
      const base = await nouvelleBase(moteur);
      let srv = await lancerServeur(base);
      const cible = { srvs: [srv] };
      try {
        const comptes = [await nouveauCompte(srv), await nouveauCompte(srv)];
        const f = flotte(cible, comptes, { clients: 16, parClient: 8 });
        const limite = Date.now() + 30000;
        while (f.recus.length < 40 && Date.now() < limite) await attendre(5);
        await srv.tuer();
        await attendre(200);
        srv = await lancerServeur(base);
        cible.srvs = [srv];
        await f.fini;
        assert.ok(f.repetes() > 0, 'the kill interrupted no request');
        await verifier(srv, comptes, f.recus);
      } finally {
        await srv.arreter();
        base.nettoyer();
      }
    });
  });
}

describe('numbering on two server processes sharing one PostgreSQL', () => {
  it('interleaved devices, the same uid sent to both at once, one process killed mid-burst', async () => {
    const base = await nouvelleBase('postgres');
    const srvs = [await lancerServeur(base), await lancerServeur(base)];
    const cible = { srvs };
    try {
      const a = await nouveauCompte(srvs[0]);
      const a2 = await connecter(srvs[1], a.email, a.mdp);
      const b = await nouveauCompte(srvs[1]);
      const f = flotte(cible, [a, b, a2], { clients: 16, parClient: 10, doublon: true });
      const limite = Date.now() + 30000;
      while (f.recus.length < 60 && Date.now() < limite) await attendre(5);
      await srvs[0].tuer();
      await f.fini;
      // a and a2 are one account: check it once, with all its requests.
      const recus = f.recus.map((r) => (r.compte === a2 ? { ...r, compte: a } : r));
      assert.ok(recus.some((r) => r.statut === 200), 'no request was answered twice');
      await verifier(srvs[1], [a, b], recus);
    } finally {
      for (const s of srvs) await s.arreter();
      base.nettoyer();
    }
  });
});
