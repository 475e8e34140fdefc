// The service server on loopback: sync POSTs per second and 99th-percentile
// latency at 50 and 200 concurrent clients (wrk, keep-alive connections), on
// SQLite and PostgreSQL side by side; three runs each, medians. Each POST
// writes two fields of one of 50 accounts (the clients are the devices of
// those accounts). Then the password hashing: argon2id parameters and the
// median sign-in time. A throwaway PostgreSQL cluster is started and stopped.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { performance } from 'node:perf_hooks';

import { appel, connecter, fiche, lancerServeur, nouvelleBase } from '../tests/server/lib.mjs';

const COMPTES = Number(process.env.QV_BENCH_COMPTES || 50);
const CLIENTS = [50, 200];
const RUNS = 3;
const DUREE = Number(process.env.QV_BENCH_DUREE || 8);

const mediane = (v) => { const s = [...v].sort((a, b) => a - b); const m = s.length >> 1; return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2; };
const enMs = (t) => { const m = /^([\d.]+)(us|ms|s)$/.exec(t); if (!m) return NaN; const v = Number(m[1]); return m[2] === 'us' ? v / 1000 : m[2] === 's' ? v * 1000 : v; };

function scriptWrk(comptes) {
  const liste = comptes.map((c) => `{tok="${c.jeton}",client="${c.client}"}`).join(',\n');
  return `local comptes = {${liste}}
local i = 0
request = function()
  i = i + 1
  local c = comptes[(i % #comptes) + 1]
  local corps = '{"client":"' .. c.client .. '","base":0,"champs":[{"doc":"metre","champ":"L","valeur":' .. i ..
    '},{"doc":"metre","champ":"client","valeur":{"nom":"Client ' .. i .. '","adr":"12 rue des Essais","cp":"69000"}}]}'
  return wrk.format("POST", "/api/donnees", {["Authorization"] = "Bearer " .. c.tok, ["Content-Type"] = "application/json"}, corps)
end
`;
}

function wrk(srv, script, clients) {
  const r = spawnSync('wrk', ['-t2', `-c${clients}`, `-d${DUREE}s`, '--latency', '-s', script, srv.url], { encoding: 'utf8' });
  const rps = Number(/Requests\/sec:\s+([\d.]+)/.exec(r.stdout)?.[1]);
  const p99 = enMs(/\s99%\s+(\S+)/.exec(r.stdout)?.[1] || '');
  const non2xx = Number(/Non-2xx or 3xx responses:\s+(\d+)/.exec(r.stdout)?.[1] || 0);
  const erreurs = /Socket errors:.*/.exec(r.stdout)?.[0] || '';
  return { rps, p99, non2xx, erreurs };
}

const resultats = {};
let hachage = null;
for (const moteur of ['sqlite', 'postgres']) {
  const base = await nouvelleBase(moteur);
  const srv = await lancerServeur(base, { sansJournal: true });
  try {
    const comptes = [];
    const temps = [];
    for (let i = 0; i < COMPTES; i++) {
      const f = fiche();
      await appel(srv, 'POST', '/api/inscription', { corps: f });
      const t0 = performance.now();
      comptes.push(await connecter(srv, f.email, f.mot_de_passe));
      temps.push(performance.now() - t0);
    }
    if (moteur === 'sqlite') hachage = mediane(temps);
    const script = path.join(os.tmpdir(), `qv-bench-serveur-${process.pid}.lua`);
    fs.writeFileSync(script, scriptWrk(comptes));
    for (const clients of CLIENTS) {
      const runs = [];
      for (let k = 0; k < RUNS; k++) runs.push(wrk(srv, script, clients));
      const ko = runs.reduce((s, r) => s + r.non2xx, 0);
      resultats[`${moteur} ${clients}`] = { rps: mediane(runs.map((r) => r.rps)), p99: mediane(runs.map((r) => r.p99)), ko, erreurs: runs.map((r) => r.erreurs).filter(Boolean).join(' ') };
    }
    fs.rmSync(script);
  } finally {
    await srv.arreter();
    base.nettoyer();
  }
}

console.log(`sync POST /api/donnees, ${COMPTES} accounts, ${RUNS} runs of ${DUREE} s (medians), wrk -t2 on the same ${os.cpus().length}-core machine`);
console.log('clients | SQLite POST/s | SQLite p99 ms | PostgreSQL POST/s | PostgreSQL p99 ms | PG/SQLite throughput');
for (const c of CLIENTS) {
  const s = resultats[`sqlite ${c}`]; const p = resultats[`postgres ${c}`];
  console.log(`${String(c).padStart(7)} | ${s.rps.toFixed(0).padStart(13)} | ${s.p99.toFixed(2).padStart(13)} | ${p.rps.toFixed(0).padStart(17)} | ${p.p99.toFixed(2).padStart(17)} | ${(p.rps / s.rps).toFixed(2)}`);
  for (const [n, r] of [['SQLite', s], ['PostgreSQL', p]]) {
    if (r.ko || r.erreurs) console.log(`  ${n} at ${c}: ${r.ko} non-2xx answers ${r.erreurs}`);
  }
}
const s50 = resultats['sqlite 50'];
console.log(`target on SQLite at 50 clients (>= 2000 POST/s, p99 < 25 ms): ${s50.rps >= 2000 && s50.p99 < 25 ? 'met' : 'NOT met'}`);
const param = 'argon2id, 2 passes, 64 MiB, 1 lane (libsodium interactive limits)';
console.log(`password hashing: ${param}; median sign-in (one verification) ${hachage.toFixed(0)} ms over ${COMPTES}`);
const charge = os.loadavg()[0];
console.log(`load average during the run: ${charge.toFixed(1)} on ${os.cpus().length} cores (other work on the machine weighs on every figure)`);
