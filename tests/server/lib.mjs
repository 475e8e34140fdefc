// Helpers of the service-server tests: the server started on a fresh store
// (SQLite data folder or PostgreSQL database), requests over real HTTP, and
// accounts made through the server's own paths.
//
//   const base = await nouvelleBase('postgres');   // or 'sqlite'
//   const srv = await lancerServeur(base);         // tovelisk-serveur on a free port
//   const a = await nouveauCompte(srv);            // { email, mdp, jeton, client, appareil }
//   const r = await appel(srv, 'GET', `/api/donnees?depuis=0&client=${a.client}`, { jeton: a.jeton });
//   await srv.arreter();
//
// PostgreSQL: TOVELISK_TEST_PG names a running cluster (scripts/run-tests.sh
// starts one); without it the first test that needs one starts a throwaway
// cluster through scripts/pg-temp.sh and stops it when node exits.
import { spawn, spawnSync, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import crypto from 'node:crypto';

import { BUILD, RACINE, dossierTemporaire } from '../browser/lib.mjs';

export const SERVEUR = path.join(BUILD, 'bin/tovelisk-serveur');
export const MOTEURS = ['sqlite', 'postgres'];
export const attendre = (ms) => new Promise((r) => setTimeout(r, ms));

let clusterUrl = process.env.TOVELISK_TEST_PG || '';
let clusterDossier = '';

function pgUrlBase() {
  if (clusterUrl) return clusterUrl;
  clusterDossier = fs.mkdtempSync(path.join(os.tmpdir(), 'qv-pg-'));
  clusterUrl = execFileSync('bash', [path.join(RACINE, 'scripts/pg-temp.sh'), 'start', clusterDossier], { encoding: 'utf8' }).trim();
  process.on('exit', () => {
    spawnSync('bash', [path.join(RACINE, 'scripts/pg-temp.sh'), 'stop', clusterDossier]);
  });
  return clusterUrl;
}

/** A fresh, empty store: { moteur, args, nettoyer() }. */
export async function nouvelleBase(moteur) {
  if (moteur === 'sqlite') {
    const dossier = dossierTemporaire('qv-srv-');
    return { moteur, dossier, args: ['--data', dossier], nettoyer: () => fs.rmSync(dossier, { recursive: true, force: true }) };
  }
  const url = pgUrlBase();
  const nom = `qv_${Date.now().toString(36)}_${crypto.randomBytes(4).toString('hex')}`;
  execFileSync('psql', [url, '-q', '-c', `CREATE DATABASE ${nom}`]);
  const u = new URL(url);
  u.pathname = `/${nom}`;
  return {
    moteur, url: u.toString(), args: ['--postgres', u.toString()],
    psql: (sql) => execFileSync('psql', [u.toString(), '-At', '-c', sql], { encoding: 'utf8' }).trim(),
    nettoyer: () => { try { execFileSync('psql', [url, '-q', '-c', `DROP DATABASE IF EXISTS ${nom} WITH (FORCE)`]); } catch { /* best effort */ } },
  };
}

/**
 * Starts tovelisk-serveur on the store (with `env` added to the environment)
 * and resolves once it listens (its log kept in memory, or dropped with `sansJournal`):
 * { url, port, proc, journal(), arreter(), tuer() }.
 */
export function lancerServeur(base, { origines = [], args = [], sansJournal = false, env = {} } = {}) {
  return new Promise((resolve, reject) => {
    const a = [...base.args, '--listen', '127.0.0.1:0', ...args];
    if (origines.length) a.push('--origins', origines.join(','));
    const proc = spawn(SERVEUR, a, { env: { ...process.env, ...env }, stdio: ['ignore', 'pipe', sansJournal ? 'ignore' : 'pipe'] });
    let sortie = '';
    let journal = '';
    proc.stderr?.on('data', (d) => { journal += d; });
    const fin = setTimeout(() => { proc.kill('SIGKILL'); reject(new Error(`server did not start: ${journal}`)); }, 30000);
    proc.on('exit', (code) => { clearTimeout(fin); reject(new Error(`server ended (${code}): ${journal}`)); });
    proc.stdout.on('data', (d) => {
      sortie += d;
      const m = /écoute sur (http:\/\/[^\s]+):(\d+)/.exec(sortie);
      if (!m) return;
      clearTimeout(fin);
      proc.removeAllListeners('exit');
      const port = Number(m[2]);
      const fini = new Promise((r) => proc.on('exit', r));
      resolve({
        url: `${m[1]}:${port}`, port, proc,
        journal: () => journal,
        // Idle keep-alive connections to it are closed first: its clean stop
        // would otherwise wait for their time-out (10 s).
        arreter: async () => { fermerInactives(port); if (proc.exitCode === null) proc.kill('SIGTERM'); await fini; },
        tuer: async () => { if (proc.exitCode === null) proc.kill('SIGKILL'); await fini; },
      });
    });
  });
}

const agent = new http.Agent({ keepAlive: true, maxSockets: 64 });

function fermerInactives(port) {
  for (const liste of Object.values(agent.freeSockets)) {
    for (const s of liste) if (s.remotePort === port) s.destroy();
  }
}

/**
 * One request; resolves { statut, corps (parsed JSON, or null), texte, entetes }.
 * `corps` is sent as JSON unless `brut` (a string or Buffer) is given; with
 * `neuve`, on a connection of its own rather than a kept-alive one.
 */
export function appel(srv, methode, chemin, { jeton, corps, brut, entetes = {}, delai = 20000, neuve = false } = {}) {
  return new Promise((resolve, reject) => {
    const h = { ...entetes };
    let donnees = null;
    if (brut !== undefined) donnees = Buffer.from(brut);
    else if (corps !== undefined) donnees = Buffer.from(JSON.stringify(corps));
    if (donnees) { h['Content-Type'] ??= 'application/json'; h['Content-Length'] = donnees.length; }
    if (jeton) h.Authorization = `Bearer ${jeton}`;
    const req = http.request({ host: '127.0.0.1', port: srv.port, path: chemin, method: methode, headers: h, agent: neuve ? false : agent, timeout: delai }, (res) => {
      const m = [];
      res.on('data', (x) => m.push(x));
      res.on('end', () => {
        const texte = Buffer.concat(m).toString('utf8');
        let j = null;
        try { j = JSON.parse(texte); } catch { /* not JSON */ }
        resolve({ statut: res.statusCode, corps: j, texte, entetes: res.headers });
      });
      res.on('error', reject);
    });
    req.on('timeout', () => req.destroy(new Error(`no answer to ${methode} ${chemin}`)));
    req.on('error', reject);
    if (donnees) req.write(donnees);
    req.end();
  });
}

let numero = 0;
export const MOT_DE_PASSE = 'correct cheval batterie';

export function fiche(extra = {}) {
  numero += 1;
  return {
    raison_sociale: `Piscines ${numero}`, contact: 'Jeanne Essai',
    email: `essai${numero}.${crypto.randomBytes(3).toString('hex')}@exemple.fr`,
    pays: 'FR', siret: '123 456 789 00012', telephone: '01 02 03 04 05',
    mot_de_passe: MOT_DE_PASSE, accepte_cgv: true, ...extra,
  };
}

export const appareil = () => crypto.randomBytes(18).toString('base64url');

/** Creates an account and signs one device in: { email, mdp, jeton, client, appareil }. */
export async function nouveauCompte(srv, extra = {}) {
  const f = fiche(extra);
  const r = await appel(srv, 'POST', '/api/inscription', { corps: f });
  if (r.statut !== 201) throw new Error(`inscription: ${r.statut} ${r.texte}`);
  return connecter(srv, f.email, f.mot_de_passe);
}

export async function connecter(srv, email, mdp, app = appareil()) {
  const r = await appel(srv, 'POST', '/api/connexion', {
    corps: { email, mot_de_passe: mdp, appareil: { identifiant: app, nom: 'Essai', plateforme: 'linux' } },
  });
  if (r.statut !== 200) throw new Error(`connexion: ${r.statut} ${r.texte}`);
  return { email, mdp, jeton: r.corps.jeton, client: r.corps.client, appareil: app };
}

/** GET /api/donnees for an account. */
export const lire = (srv, a, depuis = 0) =>
  appel(srv, 'GET', `/api/donnees?depuis=${depuis}&client=${a.client}`, { jeton: a.jeton });
/** POST /api/donnees for an account. */
export const ecrire = (srv, a, base, champs, extra = {}, options = {}) =>
  appel(srv, 'POST', '/api/donnees', { jeton: a.jeton, corps: { client: a.client, base, champs, ...extra }, ...options });

/**
 * Bytes written as they are on a fresh connection (a request the HTTP client
 * would refuse to send); resolves { statut, corps, texte } from the first answer.
 */
export function envoiBrut(srv, octets, { delai = 20000 } = {}) {
  return new Promise((resolve, reject) => {
    const s = net.connect(srv.port, '127.0.0.1', () => s.write(octets));
    let recu = '';
    const fin = setTimeout(() => { s.destroy(); reject(new Error('no answer to a raw request')); }, delai);
    s.on('data', (x) => {
      recu += x;
      const tete = recu.indexOf('\r\n\r\n');
      const longueur = Number(/content-length:\s*(\d+)/i.exec(recu)?.[1] ?? NaN);
      if (tete < 0 || Buffer.byteLength(recu.slice(tete + 4)) < longueur) return;
      clearTimeout(fin);
      s.destroy();
      const texte = recu.slice(tete + 4);
      let corps = null;
      try { corps = JSON.parse(texte); } catch { /* not JSON */ }
      resolve({ statut: Number(recu.split(' ')[1]), corps, texte, tete: recu.slice(0, tete) });
    });
    s.on('error', (e) => { clearTimeout(fin); reject(e); });
  });
}
