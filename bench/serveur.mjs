// The service server on loopback: sync POSTs per second and 99th-percentile
// latency at 50 and 200 concurrent clients (wrk, keep-alive connections), on
// SQLite and PostgreSQL side by side; five runs each, medians. Each POST
// writes two fields of one of 50 accounts (the clients are the devices of
// those accounts). Then the password hashing: argon2id parameters and the
// median sign-in time. A throwaway PostgreSQL cluster is started and stopped.
//
// Two placements, one after the other:
//  - "2 cores": the server, the PostgreSQL cluster and wrk all pinned to the
//    same two cores (taskset), as on a two-core machine where the load
//    generator shares the cores with what it measures;
//  - "unpinned": everything free to use the whole machine.
// Settings (environment): QV_BENCH_CPUS the two cores ("12,13"; by default
// the last two of the machine), QV_BENCH_PLACEMENTS ("pinned,unpinned"),
// QV_BENCH_MOTEURS ("sqlite,postgres"), QV_BENCH_CLIENTS ("50,200"),
// QV_BENCH_RUNS (5), QV_BENCH_DUREE (seconds per run, 8),
// QV_BENCH_ARGS (extra server options, e.g. "--threads 64").
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { performance } from 'node:perf_hooks';

import { appel, connecter, fiche, lancerServeur, nouvelleBase } from '../tests/server/lib.mjs';

const liste = (v, defaut) => (v || defaut).split(',').map((x) => x.trim()).filter(Boolean);
const COMPTES = Number(process.env.QV_BENCH_COMPTES || 50);
const CLIENTS = liste(process.env.QV_BENCH_CLIENTS, '50,200').map(Number);
const RUNS = Number(process.env.QV_BENCH_RUNS || 5);
const DUREE = Number(process.env.QV_BENCH_DUREE || 8);
const MOTEURS = liste(process.env.QV_BENCH_MOTEURS, 'sqlite,postgres');
const PLACEMENTS = liste(process.env.QV_BENCH_PLACEMENTS, 'pinned,unpinned');
const NCPU = os.cpus().length;
const CPUS = process.env.QV_BENCH_CPUS || (NCPU >= 2 ? `${NCPU - 2},${NCPU - 1}` : '0');
const TOUS = `0-${NCPU - 1}`;
const ARGS = liste(process.env.QV_BENCH_ARGS?.replace(/\s+/g, ','), '');

const mediane = (v) => { const s = [...v].sort((a, b) => a - b); const m = s.length >> 1; return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2; };
const enMs = (t) => { const m = /^([\d.]+)(us|ms|s)$/.exec(t); if (!m) return NaN; const v = Number(m[1]); return m[2] === 'us' ? v / 1000 : m[2] === 's' ? v * 1000 : v; };

function scriptWrk(comptes) {
  const l = comptes.map((c) => `{tok="${c.jeton}",client="${c.client}"}`).join(',\n');
  return `local comptes = {${l}}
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

// Every thread of a process (and of the processes it started) onto `cpus`.
function epingler(pid, cpus) {
  const enfants = (p) => {
    let e = [];
    try { e = fs.readFileSync(`/proc/${p}/task/${p}/children`, 'utf8').trim().split(/\s+/).filter(Boolean).map(Number); } catch { /* gone */ }
    return [p, ...e.flatMap(enfants)];
  };
  for (const p of enfants(pid)) spawnSync('taskset', ['-a', '-p', '-c', cpus, String(p)], { stdio: 'ignore' });
}

// The postmaster of the cluster that holds a database, through its data folder.
function postmaster(base) {
  const dossier = base.psql('SHOW data_directory');
  return Number(fs.readFileSync(path.join(dossier, 'postmaster.pid'), 'utf8').split('\n')[0]);
}

function wrk(srv, script, clients, cpus) {
  const r = spawnSync('taskset', ['-c', cpus, 'wrk', '-t2', `-c${clients}`, `-d${DUREE}s`, '--latency', '-s', script, srv.url], { encoding: 'utf8' });
  const rps = Number(/Requests\/sec:\s+([\d.]+)/.exec(r.stdout)?.[1]);
  const p99 = enMs(/\s99%\s+(\S+)/.exec(r.stdout)?.[1] || '');
  const non2xx = Number(/Non-2xx or 3xx responses:\s+(\d+)/.exec(r.stdout)?.[1] || 0);
  // wrk gives up on an answer after 2 s and counts a "timeout"; such requests
  // are missing from its percentiles, so they are reported beside them.
  const se = /Socket errors: connect (\d+), read (\d+), write (\d+), timeout (\d+)/.exec(r.stdout);
  const erreurs = se ? se.slice(1, 4).reduce((t, x) => t + Number(x), 0) : 0;
  const delais = se ? Number(se[4]) : 0;
  return { rps, p99, non2xx, erreurs, delais, charge: os.loadavg()[0] };
}

const resultats = {};
let hachage = null;
let fils = '';
for (const moteur of MOTEURS) {
  const base = await nouvelleBase(moteur);
  const srv = await lancerServeur(base, { sansJournal: true, args: ARGS });
  const pm = moteur === 'postgres' ? postmaster(base) : 0;
  try {
    fils = ARGS.length ? ARGS.join(' ') : 'default settings';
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
    for (const placement of PLACEMENTS) {
      const cpus = placement === 'pinned' ? CPUS : TOUS;
      epingler(srv.proc.pid, cpus);
      if (pm) epingler(pm, cpus);
      for (const clients of CLIENTS) {
        const runs = [];
        for (let k = 0; k < RUNS; k++) runs.push(wrk(srv, script, clients, cpus));
        const ko = runs.reduce((s, r) => s + r.non2xx, 0);
        resultats[`${placement} ${moteur} ${clients}`] = {
          rps: mediane(runs.map((r) => r.rps)), p99: mediane(runs.map((r) => r.p99)),
          p99s: runs.map((r) => r.p99), charge: mediane(runs.map((r) => r.charge)),
          ko, erreurs: runs.reduce((t, r) => t + r.erreurs, 0), delais: runs.reduce((t, r) => t + r.delais, 0),
        };
      }
    }
    fs.rmSync(script);
  } finally {
    await srv.arreter();
    base.nettoyer();
  }
}

const f2 = (x) => (x === undefined || Number.isNaN(x) ? '-' : x.toFixed(2));
const f0 = (x) => (x === undefined || Number.isNaN(x) ? '-' : x.toFixed(0));
console.log(`sync POST /api/donnees, ${COMPTES} accounts, ${RUNS} runs of ${DUREE} s (medians), wrk -t2, server ${fils}`);
for (const placement of PLACEMENTS) {
  const ou = placement === 'pinned' ? `server, PostgreSQL and wrk pinned to cores ${CPUS}` : `unpinned on ${NCPU} cores`;
  console.log(`-- ${ou}`);
  console.log('clients | SQLite POST/s | SQLite p99 ms | PostgreSQL POST/s | PostgreSQL p99 ms | PG/SQLite throughput | load (1 min)');
  for (const c of CLIENTS) {
    const s = resultats[`${placement} sqlite ${c}`] || {}; const p = resultats[`${placement} postgres ${c}`] || {};
    console.log(`${String(c).padStart(7)} | ${f0(s.rps).padStart(13)} | ${f2(s.p99).padStart(13)} | ${f0(p.rps).padStart(17)} | ${f2(p.p99).padStart(17)} | ${f2(p.rps / s.rps).padStart(20)} | ${f2(s.charge ?? p.charge)}`);
    for (const [n, r] of [['SQLite', s], ['PostgreSQL', p]]) {
      if (r.p99s) console.log(`  ${n} at ${c}: p99 of each run ${r.p99s.map(f2).join(', ')} ms`);
      if (r.ko || r.erreurs || r.delais) console.log(`  ${n} at ${c}: over ${RUNS} runs, ${r.ko} non-2xx answers, ${r.delais} requests unanswered after 2 s, ${r.erreurs} socket errors`);
    }
  }
  const s50 = resultats[`${placement} sqlite 50`];
  if (s50) console.log(`target on SQLite at 50 clients (>= 2000 POST/s, p99 < 25 ms, none unanswered): ${s50.rps >= 2000 && s50.p99 < 25 && !s50.delais ? 'met' : 'NOT met'}`);
}
if (hachage !== null) {
  const param = 'argon2id, 2 passes, 64 MiB, 1 lane (libsodium interactive limits)';
  console.log(`password hashing: ${param}; median sign-in (one verification) ${hachage.toFixed(0)} ms over ${COMPTES}`);
}
console.log(`load average at the end: ${os.loadavg().map((x) => x.toFixed(1)).join(' ')} on ${NCPU} cores (other work on the machine weighs on every figure)`);
