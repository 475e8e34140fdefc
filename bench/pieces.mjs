// Quote numbering on the service server over loopback: POST /api/pieces per
// second and 99th-percentile latency with 50 concurrent clients (wrk,
// keep-alive connections), on SQLite and PostgreSQL side by side; three runs
// each, medians. Two spreads: 50 accounts (one device each) and one account
// with 50 devices, whose numbering is serialised by its counter. Every request
// is a new quote with its own uid and a real snapshot with its fingerprint.
// A throwaway PostgreSQL cluster is started and stopped.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import assert from 'node:assert/strict';

import { lancerServeur, nouveauCompte, nouvelleBase } from '../tests/server/lib.mjs';
import { demande, lister, snapshot, verifierNumerotation } from '../tests/server/pieces-lib.mjs';

const CLIENTS = 50;
const RUNS = 3;
const DUREE = Number(process.env.QV_BENCH_DUREE || 6);

const mediane = (v) => { const s = [...v].sort((a, b) => a - b); const m = s.length >> 1; return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2; };
const enMs = (t) => { const m = /^([\d.]+)(us|ms|s)$/.exec(t); if (!m) return NaN; const v = Number(m[1]); return m[2] === 'us' ? v / 1000 : m[2] === 's' ? v * 1000 : v; };

// The body is the same quote for every request but its uid, which each wrk
// thread makes from its own number and a counter.
function scriptWrk(comptes) {
  const corps = comptes.map((a) => JSON.stringify(JSON.stringify(demande(a, snapshot(1), { uid: 'UIDUIDUID' }))));
  const liste = comptes.map((a, i) => `{tok="${a.jeton}",corps=${corps[i]}}`).join(',\n');
  return `local comptes = {${liste}}
local n = 0
-- setup runs in wrk's main state; each thread gets its number as the global fil.
compteur = 0
function setup(thread)
  compteur = compteur + 1
  thread:set("fil", compteur)
end
request = function()
  n = n + 1
  local c = comptes[(n % #comptes) + 1]
  local uid = string.format("d%08x%08x%08x", fil, n, math.random(0, 2147483646))
  local corps = string.gsub(c.corps, "UIDUIDUID", uid)
  return wrk.format("POST", "/api/pieces", {["Authorization"] = "Bearer " .. c.tok, ["Content-Type"] = "application/json"}, corps)
end
`;
}

function wrk(srv, script) {
  const r = spawnSync('wrk', ['-t2', `-c${CLIENTS}`, `-d${DUREE}s`, '--latency', '-s', script, srv.url], { encoding: 'utf8' });
  const rps = Number(/Requests\/sec:\s+([\d.]+)/.exec(r.stdout)?.[1]);
  const p99 = enMs(/\s99%\s+(\S+)/.exec(r.stdout)?.[1] || '');
  const p50 = enMs(/\s50%\s+(\S+)/.exec(r.stdout)?.[1] || '');
  const non2xx = Number(/Non-2xx or 3xx responses:\s+(\d+)/.exec(r.stdout)?.[1] || 0);
  const erreurs = /Socket errors:.*/.exec(r.stdout)?.[0] || '';
  return { rps, p50, p99, non2xx, erreurs };
}

const resultats = {};
const etalements = [['50 accounts', CLIENTS], ['1 account', 1]];
for (const moteur of ['sqlite', 'postgres']) {
  for (const [nom, nbComptes] of etalements) {
    const base = await nouvelleBase(moteur);
    const srv = await lancerServeur(base, { sansJournal: true });
    try {
      const comptes = [];
      for (let i = 0; i < nbComptes; i++) comptes.push(await nouveauCompte(srv));
      const script = path.join(os.tmpdir(), `qv-bench-pieces-${process.pid}.lua`);
      fs.writeFileSync(script, scriptWrk(comptes));
      const runs = [];
      for (let k = 0; k < RUNS; k++) runs.push(wrk(srv, script));
      fs.rmSync(script);
      // What was numbered under load is still gap-free.
      let pieces = 0;
      for (const a of comptes) {
        // The first call may meet a keep-alive connection the server closed while wrk ran.
        const l = (await lister(srv, a).catch(() => lister(srv, a))).corps.pieces;
        verifierNumerotation(assert, l);
        pieces += l.length;
      }
      resultats[`${moteur} ${nom}`] = {
        rps: mediane(runs.map((r) => r.rps)), p50: mediane(runs.map((r) => r.p50)), p99: mediane(runs.map((r) => r.p99)),
        ko: runs.reduce((s, r) => s + r.non2xx, 0), erreurs: runs.map((r) => r.erreurs).filter(Boolean).join(' '), pieces,
      };
    } finally {
      await srv.arreter();
      base.nettoyer();
    }
  }
}

console.log(`quote numbering POST /api/pieces, ${CLIENTS} clients, ${RUNS} runs of ${DUREE} s (medians), wrk -t2 on the same ${os.cpus().length}-core machine`);
console.log('spread      | SQLite POST/s | SQLite p50/p99 ms | PostgreSQL POST/s | PostgreSQL p50/p99 ms | PG/SQLite throughput');
for (const [nom] of etalements) {
  const s = resultats[`sqlite ${nom}`]; const p = resultats[`postgres ${nom}`];
  const lat = (r) => `${r.p50.toFixed(1)} / ${r.p99.toFixed(1)}`;
  console.log(`${nom.padEnd(11)} | ${s.rps.toFixed(0).padStart(13)} | ${lat(s).padStart(17)} | ${p.rps.toFixed(0).padStart(17)} | ${lat(p).padStart(21)} | ${(p.rps / s.rps).toFixed(2)}`);
  for (const [n, r] of [['SQLite', s], ['PostgreSQL', p]]) {
    if (r.ko || r.erreurs) console.log(`  ${n}, ${nom}: ${r.ko} non-2xx answers ${r.erreurs}`);
  }
}
const total = Object.values(resultats).reduce((s, r) => s + r.pieces, 0);
console.log(`${total} quotes numbered in all, every account's numbers checked gap-free and unique afterwards`);
console.log(`load average during the run: ${os.loadavg()[0].toFixed(1)} on ${os.cpus().length} cores (other work on the machine weighs on every figure)`);
