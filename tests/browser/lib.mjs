// Shared helpers of the browser and host tests.
//
//   import { startHost, stopHost, launchBrowser, openPage } from '../browser/lib.mjs';
//
//   const hote = await startHost();             // tovelisk --no-window, fresh data folder
//   const nav = await launchBrowser();          // headless Debian Chromium, fresh profile
//   const page = await openPage(nav);           // the page, once window.QV_MOTEUR_PRET resolved
//   await moteurPret(page);                     // the same wait, after a reload, bounded
//   ...
//   await nav.close();                          // also removes the profile folder
//   await stopHost(hote);                       // also removes the data folder
//
// The host listens on 127.0.0.1:47321, or on TOVELISK_PORT when set (the host
// reads the same variable), so tests can run while the application is open.
// Test files of one run share the port and run one at a time; startHost waits
// (and retries) while another copy holds it.
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

export const RACINE = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
// QV_BUILD names the build folder (each developer may have their own).
export const BUILD = path.resolve(RACINE, process.env.QV_BUILD || 'build');
export const HOTE = path.join(BUILD, 'bin/tovelisk');
// QV_HOTE_WINDOWS names the Windows host (tovelisk.exe): the same tests then
// run it under Wine, in the prefix WINEPREFIX (build/windows/prefixe by default,
// made on first use).
export const HOTE_WINDOWS = process.env.QV_HOTE_WINDOWS ? path.resolve(RACINE, process.env.QV_HOTE_WINDOWS) : null;
export const WINE = '/usr/lib/wine/wine64';
export const PORT = Number(process.env.TOVELISK_PORT) || 47321;
export const HOTE_PORT = `127.0.0.1:${PORT}`;
export const ORIGINE = `http://${HOTE_PORT}`;
// How the page's console line of an engine error begins.
export const PREFIXE_ERREUR_MOTEUR = createRequire(import.meta.url)(path.join(RACINE, 'www/app/calcul/moteur.js')).PREFIXE_ERREUR;

const attendre = (ms) => new Promise((r) => setTimeout(r, ms));

let prefixePret = false;
const LOCALES_WINE = ['fr_FR', 'de_DE', 'de_AT', 'es_ES', 'it_IT', 'pt_BR', 'en_GB', 'en_US'];
/**
 * The command that starts the host with `args`, and its environment from
 * `env` (a value of undefined removes a variable): the Linux host as it is,
 * or the Windows host under Wine, quiet, with Wine's browser helper and its
 * Mono and Gecko installers left out.
 */
export function commandeHote(args, env = {}) {
  const environnement = { ...process.env };
  if (HOTE_WINDOWS) {
    environnement.WINEPREFIX = process.env.WINEPREFIX || path.join(BUILD, 'windows/prefixe');
    environnement.WINEDEBUG = '-all';
    environnement.WINEDLLOVERRIDES = 'mscoree,mshtml=';
  }
  for (const [k, v] of Object.entries(env)) {
    if (v === undefined) delete environnement[k];
    else environnement[k] = v;
  }
  if (!HOTE_WINDOWS) return { commande: HOTE, args, env: environnement };
  if (!prefixePret && !fs.existsSync(path.join(environnement.WINEPREFIX, 'system.reg'))) {
    fs.mkdirSync(environnement.WINEPREFIX, { recursive: true });
    spawnSync(WINE, ['wineboot', '-i'], { env: { ...environnement, DISPLAY: '' }, stdio: 'ignore' });
    spawnSync('/usr/lib/wine/wineserver', ['-w'], { env: environnement, stdio: 'ignore' });
  }
  prefixePret = true;
  // Wine takes Windows' languages from the Linux locale, which must exist:
  // the test languages are compiled once into a folder of the build.
  const locales = path.join(BUILD, 'windows/locales');
  for (const l of LOCALES_WINE) {
    if (!fs.existsSync(path.join(locales, `${l}.UTF-8`))) {
      fs.mkdirSync(locales, { recursive: true });
      spawnSync('localedef', ['-i', l, '-f', 'UTF-8', path.join(locales, `${l}.UTF-8`)], { stdio: 'ignore' });
    }
  }
  environnement.LOCPATH = locales;
  return { commande: WINE, args: [HOTE_WINDOWS, ...args], env: environnement };
}

export function dossierTemporaire(prefixe = 'qv-') {
  return fs.mkdtempSync(path.join(os.tmpdir(), prefixe));
}

/**
 * One HTTP request to the host (or to `port`), with full control of the Host
 * header. Resolves { status, headers, body } with body a Buffer; never follows
 * redirects.
 */
export function requete(chemin, { method = 'GET', headers = {}, host = HOTE_PORT, port = PORT, timeout = 20000 } = {}) {
  return new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port, path: chemin, method, agent: false, timeout,
      headers: { Host: host, ...headers } }, (res) => {
      const morceaux = [];
      res.on('data', (m) => morceaux.push(m));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(morceaux) }));
      res.on('error', reject);
    });
    req.on('timeout', () => req.destroy(new Error(`no answer to ${chemin}`)));
    req.on('error', reject);
    req.end();
  });
}

/** True when something on the port answers the probe with exactly "ok". */
export async function sonde() {
  try {
    const r = await requete('/__quilventaro', { timeout: 2000 });
    return r.body.toString() === 'ok';
  } catch {
    return false;
  }
}

/**
 * True when process `pid` holds the listening socket of 127.0.0.1:PORT (so
 * that a probe answered by another copy is never taken for this one).
 */
export function tientLePort(pid) {
  // Under Wine the socket may live in the Wine server's process: the probe
  // alone tells (each developer's runs have a port of their own).
  if (HOTE_WINDOWS) return true;
  let inode = null;
  try {
    for (const ligne of fs.readFileSync('/proc/net/tcp', 'utf8').split('\n').slice(1)) {
      const c = ligne.trim().split(/\s+/);
      if (c[1] === `0100007F:${PORT.toString(16).toUpperCase().padStart(4, '0')}` && c[3] === '0A') inode = c[9];
    }
    if (!inode) return false;
    for (const fd of fs.readdirSync(`/proc/${pid}/fd`)) {
      try {
        if (fs.readlinkSync(`/proc/${pid}/fd/${fd}`) === `socket:[${inode}]`) return true;
      } catch { /* closed meanwhile */ }
    }
  } catch { /* process gone */ }
  return false;
}

/**
 * Starts the host. By default `tovelisk --no-window` with LOCALAPPDATA set to a
 * fresh temporary folder; `env` adds variables (a value of undefined removes
 * one), `args` adds options, `window: true` leaves out --no-window, `cwd` sets
 * the working folder.
 * Resolves once this very process answers the probe, with
 * { proc, dataDir, out(), err(), exited } (out/err: what it printed so far).
 * While another copy holds the port it retries for up to `patienceMs`.
 */
export async function startHost({ env = {}, args = [], window = false, dataDir, cwd, patienceMs = 90000 } = {}) {
  const fin = Date.now() + patienceMs;
  for (;;) {
    const dossier = dataDir || dossierTemporaire('qv-hote-');
    const h = lancer({ env, args, window, cwd, dataDir: dossier, fourni: Boolean(dataDir) });
    const etat = await Promise.race([
      h.exited.then(() => 'fini'),
      (async () => {
        while (h.proc.exitCode === null && h.proc.signalCode === null) {
          if (tientLePort(h.proc.pid) && await sonde()) return 'pret';
          await attendre(50);
        }
        return 'fini';
      })(),
    ]);
    if (etat === 'pret' && h.proc.exitCode === null) return h;
    if (!dataDir) fs.rmSync(dossier, { recursive: true, force: true });
    // Another copy holds the port (a colleague's test): wait for it to go.
    if (Date.now() > fin || !(h.err().includes(String(PORT)) || /Tovelisk/.test(h.err()))) {
      throw new Error(`tovelisk did not start (exit ${h.proc.exitCode}): ${h.err()}`);
    }
    await attendre(1000);
  }
}

function lancer({ env, args, window, cwd, dataDir, fourni }) {
  const c = commandeHote(window ? args : ['--no-window', ...args], { LOCALAPPDATA: dataDir, ...env });
  const proc = spawn(c.commande, c.args, { env: c.env, cwd, stdio: ['ignore', 'pipe', 'pipe'] });
  let out = '';
  let err = '';
  proc.stdout.on('data', (d) => { out += d; });
  proc.stderr.on('data', (d) => { err += d; });
  const exited = new Promise((resolve) => proc.on('exit', (code, signal) => resolve({ code, signal })));
  return { proc, dataDir, garderDonnees: fourni, out: () => out, err: () => err, exited };
}

/** Stops a host started by startHost and removes its data folder (unless it was given). */
export async function stopHost(h) {
  if (!h) return;
  if (h.proc.exitCode === null && h.proc.signalCode === null) {
    h.proc.kill('SIGTERM');
    const t = setTimeout(() => h.proc.kill('SIGKILL'), 10000);
    await h.exited;
    clearTimeout(t);
  }
  if (!h.garderDonnees) fs.rmSync(h.dataDir, { recursive: true, force: true });
}

/**
 * Debian's Chromium, headless, with a fresh profile folder; WebGL through
 * SwiftShader, the page composited in software as Chromium does without a
 * usable GPU (composing every frame through SwiftShader made each reload or
 * closed tab wait seconds for the GPU process to drain; `gpuCompositing: true`
 * brings it back). Resolves a playwright BrowserContext whose close() also
 * removes the profile folder, and whose pages' close() cannot hang (below).
 */
export async function launchBrowser({ args = [], gpuCompositing = false } = {}) {
  const { chromium } = await import('playwright-core');
  const profil = dossierTemporaire('qv-chromium-');
  const contexte = await chromium.launchPersistentContext(profil, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--no-first-run', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      ...(gpuCompositing ? [] : ['--disable-gpu-compositing']), ...args],
  });
  // An engine error answer written to the console by the page fails the test
  // that is running (an uncaught exception fails the current test).
  contexte.erreursMoteur = [];
  contexte.on('console', (m) => {
    if (m.type() !== 'error' || !m.text().startsWith(PREFIXE_ERREUR_MOTEUR)) return;
    contexte.erreursMoteur.push(m.text());
    setImmediate(() => {
      throw new Error(`réponse d'erreur du moteur dans la page : ${m.text()}`);
    });
  });
  for (const p of contexte.pages()) fermetureBornee(contexte, p);
  contexte.on('page', (p) => fermetureBornee(contexte, p));
  const newPage = contexte.newPage.bind(contexte);
  contexte.newPage = async (...a) => fermetureBornee(contexte, await newPage(...a));
  const fermer = contexte.close.bind(contexte);
  contexte.close = async () => {
    await fermer().catch(() => {});
    fs.rmSync(profil, { recursive: true, force: true });
  };
  return contexte;
}

// Chromium may acknowledge the closing of a tab and drop it when the close
// meets the commit of a navigation (a page reloaded by a storage event from
// another tab, for instance): page.close() would then wait forever. Each
// page's close() asks again while the tab is still there, and fails after
// `FERMETURE_ESSAIS` tries instead of hanging.
const FERMETURE_ATTENTE_MS = 5000;
const FERMETURE_ESSAIS = 4;
function fermetureBornee(contexte, page) {
  if (page.fermetureBornee) return page;
  page.fermetureBornee = true;
  const fermer = page.close.bind(page);
  page.close = async (options) => {
    const fermee = fermer(options);
    if (options && options.runBeforeUnload) return fermee;
    const suivie = fermee.then(() => true);
    for (let essai = 1; ; essai++) {
      let minuteur;
      const delai = new Promise((r) => { minuteur = setTimeout(() => r(false), FERMETURE_ATTENTE_MS); });
      const faite = await Promise.race([suivie, delai]).finally(() => clearTimeout(minuteur));
      if (faite || page.isClosed()) return;
      if (essai === FERMETURE_ESSAIS) {
        throw new Error(`the tab ${page.url()} did not close within ${FERMETURE_ESSAIS * FERMETURE_ATTENTE_MS / 1000} s`);
      }
      try {
        const cdp = await contexte.newCDPSession(page);
        const { targetInfo } = await cdp.send('Target.getTargetInfo');
        await cdp.send('Target.closeTarget', { targetId: targetInfo.targetId });
      } catch { /* closed meanwhile: the next look tells */ }
    }
  };
  return page;
}

/**
 * Waits until the page's engine is ready (window.QV_MOTEUR_PRET resolved),
 * for at most `timeout` ms: a promise that never settles fails the test with
 * that message instead of holding it until the file's timeout. A rejected
 * promise or a navigation that replaces the page fails it at once.
 */
export async function moteurPret(page, { timeout = 30000 } = {}) {
  let minuteur;
  const delai = new Promise((_, rejeter) => {
    minuteur = setTimeout(() => rejeter(new Error(
      `the page's engine was not ready after ${timeout / 1000} s (window.QV_MOTEUR_PRET still pending) at ${page.url()}`)), timeout);
  });
  try {
    await Promise.race([
      page.evaluate(async () => { await window.QV_MOTEUR_PRET; return true; }),
      delai,
    ]);
  } finally {
    clearTimeout(minuteur);
  }
}

/**
 * Opens `url` (the page by default) in a new tab and waits until the engine
 * is ready (window.QV_MOTEUR_PRET resolved). Errors thrown by the page are
 * collected in page.erreursPage. `avant(page)`, when given, runs in the new
 * tab before the page is loaded.
 */
export async function openPage(contexte, { url = `${ORIGINE}/`, timeout = 30000, avant } = {}) {
  const page = await contexte.newPage();
  page.erreursPage = [];
  page.on('pageerror', (e) => page.erreursPage.push(String(e)));
  if (avant) await avant(page);
  await page.goto(url, { timeout });
  await page.waitForFunction(() => window.QV_MOTEUR_PRET !== undefined, null, { timeout });
  await moteurPret(page, { timeout });
  return page;
}

/**
 * Puts the calculator in front, as the side menu's "Métré" does: the home page
 * or the first-use guide that a fresh store opens at start is closed, and the
 * result sheet's collapsed cards are opened, for tests that work in the
 * calculator itself.
 */
export async function auMetre(page) {
  await page.evaluate(() => {
    if (window.__navbas) window.__navbas.aller('metre');
    if (window.__replis) window.__replis.deplier();
  });
}

// The serious and critical axe-core findings inside `contexte` (a selector),
// one line each: an empty list is a pass.
let AXE = null;
export async function axe(page, contexte) {
  if (!AXE) AXE = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
  await page.addScriptTag({ content: AXE });
  const r = await page.evaluate((c) => window.axe.run(c, { resultTypes: ['violations'] }), contexte);
  const graves = r.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical');
  return graves.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}
