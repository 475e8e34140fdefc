// Helpers of the host tests: raw requests over a socket, a fake upstream
// service for the relay, and a wait for a port to be free.
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import path from 'node:path';
import { spawn } from 'node:child_process';

import { BUILD, commandeHote, sonde, PORT } from '../browser/lib.mjs';

export const WWW = path.join(BUILD, 'www');

export const attendre = (ms) => new Promise((r) => setTimeout(r, ms));

/**
 * Sends `octets` as they are and resolves with everything the host answered
 * until it closed the connection (or `delai` ms passed), as a latin1 text.
 */
export function brut(octets, { delai = 3000, port = PORT } = {}) {
  return new Promise((resolve) => {
    const s = net.connect(port, '127.0.0.1');
    let recu = Buffer.alloc(0);
    const fin = () => { clearTimeout(t); s.destroy(); resolve(recu.toString('latin1')); };
    const t = setTimeout(fin, delai);
    s.on('data', (d) => { recu = Buffer.concat([recu, d]); });
    s.on('end', fin);
    s.on('error', fin);
    s.on('connect', () => s.write(octets));
  });
}

/** Status code of the first answer in a raw reply, or 0. */
export function statutBrut(texte) {
  const m = /^HTTP\/1\.[01] (\d{3})/.exec(texte);
  return m ? Number(m[1]) : 0;
}

/**
 * A fake outside service on a free loopback port. Every request is recorded in
 * `requetes` ({ method, url, headers, ferme }); `gerer(req, res)` answers, or
 * the default answer echoes the request as JSON. `ferme` becomes true when the
 * relay closed the connection. `hote` is the loopback address it listens on.
 */
export async function fauxService(gerer, { hote = '127.0.0.1' } = {}) {
  const requetes = [];
  const sockets = new Set();
  const serveur = http.createServer((req, res) => {
    const r = { method: req.method, url: req.url, headers: req.headers, ferme: false, fini: false };
    requetes.push(r);
    res.on('close', () => { r.ferme = true; });
    res.on('finish', () => { r.fini = true; });
    if (gerer && gerer(req, res, r) !== false) return;
    res.setHeader('Content-Type', 'application/json');
    res.end(JSON.stringify({ url: req.url }));
  });
  serveur.on('connection', (s) => { sockets.add(s); s.on('close', () => sockets.delete(s)); });
  await new Promise((r) => serveur.listen(0, hote, r));
  const port = serveur.address().port;
  return {
    port,
    origine: `http://${hote}:${port}`,
    requetes,
    async close() {
      for (const s of sockets) s.destroy();
      await new Promise((r) => serveur.close(r));
    },
  };
}

/** Waits until nothing answers on the host's port, then resolves. */
export async function portLibre(patienceMs = 90000) {
  const fin = Date.now() + patienceMs;
  while (await sonde()) {
    if (Date.now() > fin) throw new Error(`port ${PORT} stays busy`);
    await attendre(500);
  }
}

/** Runs the host to its end (for starts that must stop by themselves). */
export function executer(args = [], env = {}, { delai = 15000 } = {}) {
  return new Promise((resolve) => {
    const c = commandeHote(args, env);
    const debut = Date.now();
    const p = spawn(c.commande, c.args, { env: c.env, stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    let err = '';
    p.stdout.on('data', (d) => { out += d; });
    p.stderr.on('data', (d) => { err += d; });
    const t = setTimeout(() => p.kill('SIGKILL'), delai);
    p.on('exit', (code, signal) => {
      clearTimeout(t);
      resolve({ code, signal, out, err, duree: Date.now() - debut });
    });
  });
}

/** Every file of the staged page folder, relative to it. */
export function fichiersStages() {
  const out = [];
  const walk = (d) => {
    for (const e of fs.readdirSync(d, { withFileTypes: true })) {
      const p = path.join(d, e.name);
      if (e.isDirectory()) walk(p);
      else out.push(path.relative(WWW, p));
    }
  };
  walk(WWW);
  return out.sort();
}

export const XVFB = '/usr/bin/Xvfb';

// A virtual screen; resolves { display, stop }.
export function ecranVirtuel(largeur, hauteur) {
  return new Promise((resolve, reject) => {
    const p = spawn(XVFB, ['-displayfd', '3', '-screen', '0', `${largeur}x${hauteur}x24`, '-nolisten', 'tcp'],
      { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
    let texte = '';
    p.stdio[3].on('data', (d) => {
      texte += d;
      if (texte.includes('\n')) {
        resolve({ display: `:${texte.trim()}`, stop: () => new Promise((r) => { p.once('exit', r); p.kill('SIGTERM'); }) });
      }
    });
    p.on('error', reject);
    p.on('exit', (code) => reject(new Error(`Xvfb ended (${code})`)));
  });
}
