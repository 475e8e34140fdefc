// The application window: a real WebKitGTK window on a virtual X screen
// (Xvfb). Its size and hints are read back from the X server; what happens in
// the page is reported by a script the host runs after each load (tests only:
// TOVELISK_TEST_SONDE); outside links go to a recording stand-in for xdg-open.
import test from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { startHost, stopHost, dossierTemporaire, PORT, HOTE_WINDOWS } from '../browser/lib.mjs';
import { attendre, ecranVirtuel, XVFB } from './outils.mjs';
// The Windows window is Edge, which Wine has not: tests/host/windows.test.mjs.
const ignorer = (!fs.existsSync(XVFB) && 'Xvfb is not installed') || (Boolean(HOTE_WINDOWS) && 'the WebKitGTK window');

async function attendreQue(condition, ms, quoi) {
  const fin = Date.now() + ms;
  for (;;) {
    const v = condition();
    if (v) return v;
    if (Date.now() > fin) throw new Error(`waited ${ms} ms for ${quoi}`);
    await attendre(100);
  }
}

/**
 * Opens the window on `ecran` with `sonde` (the body of an async function run
 * in the page after each load). Resolves { h, sondes(), dossier } where
 * sondes() parses the reports printed so far.
 */
async function ouvrir(t, ecran, sonde, { env = {}, dataDir, cwd } = {}) {
  const dossier = dossierTemporaire('qv-fenetre-');
  t.after(() => fs.rmSync(dossier, { recursive: true, force: true }));
  const fichierSonde = path.join(dossier, 'sonde.js');
  fs.writeFileSync(fichierSonde, sonde);
  const ouvreur = path.join(dossier, 'ouvreur.sh');
  fs.writeFileSync(ouvreur, `#!/bin/sh\nprintf '%s|%s\\n' "$#" "$1" >> '${path.join(dossier, 'ouvertures')}'\n`, { mode: 0o755 });
  const h = await startHost({ window: true, dataDir, cwd, env: {
    DISPLAY: ecran.display, WAYLAND_DISPLAY: undefined, TOVELISK_TEST_SONDE: fichierSonde, TOVELISK_OUVREUR: ouvreur,
    HOME: dossier, XDG_CONFIG_HOME: path.join(dossier, 'config'),
    XDG_CACHE_HOME: process.env.XDG_CACHE_HOME || path.join(os.homedir(), '.cache'),
    ...env,
  } });
  t.after(() => stopHost(h));
  const sondes = () => h.out().split('\n').filter((l) => l.startsWith('sonde')).map((l) => {
    if (l.startsWith('sonde-erreur')) throw new Error(l);
    return JSON.parse(l.slice(6));
  });
  const ouvertures = () => {
    try {
      return fs.readFileSync(path.join(dossier, 'ouvertures'), 'utf8').split('\n').filter(Boolean);
    } catch {
      return [];
    }
  };
  return { h, dossier, sondes, ouvertures };
}

const x = (display, programme, args) => execFileSync(programme, args, { env: { ...process.env, DISPLAY: display }, encoding: 'utf8' });

test('the window takes its size from the screen, centred, with its minimum size, caption and icon', { skip: ignorer }, async (t) => {
  const cas = [
    // screen, window size, position
    [[1920, 1080], [1280, 880], [320, 100]],
    [[1366, 768], [1256, 675], [55, 46]],
  ];
  for (const [[L, H], [l, h], [px, py]] of cas) {
    const ecran = await ecranVirtuel(L, H);
    try {
      // The engine module compiles in this web view too (its exception model
      // must be one WebKit knows) and answers a calculation.
      const f = await ouvrir(t, ecran, `await window.QV_MOTEUR_PRET;
        const c = window.QV_MOTEUR.appeler('calc', { projet: { L: 8, l: 4, h1: 1.25, h2: 1.25, fond: 'plat', items: [] } });
        return { l: innerWidth, h: innerHeight, titre: document.title, perimetre: c.P };`);
      const [vue] = await attendreQue(() => f.sondes().length && f.sondes(), 120000, 'the page');
      assert.deepEqual([vue.l, vue.h], [l, h], `view on ${L}x${H}`);
      assert.equal(vue.perimetre, 24);
      const info = x(ecran.display, 'xwininfo', ['-name', 'Tovelisk']);
      const lire = (cle) => Number(new RegExp(`${cle}:\\s+(-?\\d+)`).exec(info)[1]);
      assert.deepEqual([lire('Width'), lire('Height')], [l, h], `window on ${L}x${H}`);
      assert.deepEqual([lire('Absolute upper-left X'), lire('Absolute upper-left Y')], [px, py], `centred on ${L}x${H}`);
      const proprietes = x(ecran.display, 'xprop', ['-name', 'Tovelisk', '-f', '_NET_WM_ICON', '32c', ' = $0, $1\n',
        'WM_NORMAL_HINTS', 'WM_NAME', '_NET_WM_ICON']);
      assert.match(proprietes, /program specified minimum size: 760 by 560/);
      assert.match(proprietes, /WM_NAME\(\w+\) = "Tovelisk"/);
      assert.match(proprietes, /_NET_WM_ICON\(CARDINAL\) = 256, 256/);  // icone.png
      await stopHost(f.h);
    } finally {
      await ecran.stop();
    }
  }
});

// Run in the page after each load. On the loopback origin it clicks links of
// every kind, calls window.open and the bound opener, then moves to another
// origin (localhost:47321, the same server under another name).
const SONDE_LIENS = `
if (location.origin !== 'http://127.0.0.1:${PORT}') {
  return { origine: location.origin, marqueur: Object.getOwnPropertyDescriptor(window, '__toveliskPortableWindows') || null,
    desktop: window.QV_DESKTOP, ouvrir: typeof window.qvOuvrirLien };
}
if (sessionStorage.getItem('qv-deja')) return { deja: true };
sessionStorage.setItem('qv-deja', '1');
const d = Object.getOwnPropertyDescriptor(window, '__toveliskPortableWindows');
const r = { origine: location.origin, marqueur: d && { value: d.value, writable: d.writable, enumerable: d.enumerable, configurable: d.configurable },
  ecrase: Reflect.set(window, '__toveliskPortableWindows', false), dansCles: Object.keys(window).includes('__toveliskPortableWindows'),
  liens: [] };
const cas = [
  ['https://exemple.test/page', { target: '_blank' }],
  ['mailto:devis@exemple.test', {}],
  ['tel:+33123456789', {}],
  ['http://localhost:${PORT}/autre', {}],
  ['ftp://exemple.test/fichier', {}],
  ['#section', {}],
  ['/aide.html', {}],
  ['https://exemple.test/doc.pdf', { download: '' }],
  ['data:text/plain,x', {}],
];
for (const [href, attributs] of cas) {
  const a = document.createElement('a');
  a.setAttribute('href', href);
  for (const [k, v] of Object.entries(attributs)) a.setAttribute(k, v);
  const dedans = document.createElement('span');
  dedans.textContent = 'lien';
  a.appendChild(dedans);
  document.body.appendChild(a);
  let empeche = null;
  const temoin = (ev) => { empeche = ev.defaultPrevented; ev.preventDefault(); };
  document.addEventListener('click', temoin);
  dedans.click();
  document.removeEventListener('click', temoin);
  a.remove();
  r.liens.push([href, empeche]);
}
r.open = [window.open('aide.html?x=1'), window.open(''), window.open(), window.open('https://exemple.test/fenetre', '_blank')];
r.direct = ['file:///etc/passwd', 'HTTPS://EXEMPLE.TEST/maj', 'javascript:alert(1)', ' https://exemple.test/espace',
  'https://exemple.test/direct'].map((a) => window.qvOuvrirLien(a));
setTimeout(() => { location.href = 'http://localhost:${PORT}/'; }, 2000);
return r;
`;

test('outside links go to the opener, links of the application stay, window.open returns null; the marker lives on the loopback origin only',
  { skip: ignorer }, async (t) => {
    const ecran = await ecranVirtuel(1920, 1080);
    t.after(() => ecran.stop());
    const f = await ouvrir(t, ecran, SONDE_LIENS);
    const [ici, ailleurs] = await attendreQue(() => f.sondes().length >= 2 && f.sondes(), 120000, 'both loads');

    assert.equal(ici.origine, `http://127.0.0.1:${PORT}`);
    assert.deepEqual(ici.marqueur, { value: true, writable: false, enumerable: false, configurable: false });
    assert.equal(ici.ecrase, false);
    assert.equal(ici.dansCles, false);
    assert.deepEqual(ici.liens, [
      ['https://exemple.test/page', true],
      ['mailto:devis@exemple.test', true],
      ['tel:+33123456789', true],
      [`http://localhost:${PORT}/autre`, true],
      ['ftp://exemple.test/fichier', true],
      ['#section', false],
      ['/aide.html', false],
      ['https://exemple.test/doc.pdf', false],
      ['data:text/plain,x', false],
    ]);
    assert.deepEqual(ici.open, [null, null, null, null]);
    assert.deepEqual(ici.direct, [null, null, null, null, null]);  // undefined, as JSON

    assert.equal(ailleurs.origine, `http://localhost:${PORT}`);
    assert.equal(ailleurs.marqueur, null);
    assert.equal(ailleurs.desktop, 1);
    assert.equal(ailleurs.ouvrir, 'function');

    // Every outside address reached the opener as its one argument, and nothing else did.
    const attendues = ['https://exemple.test/page', 'mailto:devis@exemple.test', 'tel:+33123456789', `http://localhost:${PORT}/autre`,
      `http://127.0.0.1:${PORT}/aide.html?x=1`, 'https://exemple.test/fenetre', 'https://exemple.test/direct'].map((a) => `1|${a}`);
    await attendreQue(() => f.ouvertures().length >= attendues.length, 20000, 'the opener');
    await attendre(500);
    assert.deepEqual(f.ouvertures().sort(), attendues.sort());
  });

const SONDE_STOCKAGE = `
const avant = localStorage.getItem('quilventaro-essai');
const adieu = localStorage.getItem('quilventaro-adieu');
if (avant === null) {
  localStorage.setItem('quilventaro-essai', 'conservé 42');
  // What the page writes as it hears that the window closes.
  window.addEventListener('beforeunload', () => localStorage.setItem('quilventaro-adieu', 'écrit en partant'));
  for (const contenu of ['premier devis', 'second devis']) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([contenu], { type: 'text/plain' }));
    a.download = 'devis client.txt';
    document.body.appendChild(a);
    a.click();
    a.remove();
    await new Promise((r) => setTimeout(r, 1500));
  }
}
return { avant, adieu };
`;

test('local storage survives a restart, with what the page writes as the window closes; downloads become files in the download folder', { skip: ignorer }, async (t) => {
  const ecran = await ecranVirtuel(1920, 1080);
  t.after(() => ecran.stop());
  const donnees = dossierTemporaire('qv-donnees-');
  t.after(() => fs.rmSync(donnees, { recursive: true, force: true }));

  const premier = await ouvrir(t, ecran, SONDE_STOCKAGE, { dataDir: donnees });
  const [a] = await attendreQue(() => premier.sondes().length && premier.sondes(), 120000, 'the first run');
  assert.equal(a.avant, null);
  const telechargements = path.join(premier.dossier, 'Downloads');
  const fichiers = () => (fs.existsSync(telechargements) ? fs.readdirSync(telechargements).sort() : []);
  await attendreQue(() => fichiers().length === 2, 20000, 'the downloads');
  assert.deepEqual(fichiers(), ['devis client (1).txt', 'devis client.txt']);
  assert.equal(fs.readFileSync(path.join(telechargements, 'devis client.txt'), 'utf8'), 'premier devis');
  assert.equal(fs.readFileSync(path.join(telechargements, 'devis client (1).txt'), 'utf8'), 'second devis');
  await stopHost(premier.h);
  assert.ok(fs.existsSync(path.join(donnees, 'Quilventaro')), 'data folder under LOCALAPPDATA');

  const second = await ouvrir(t, ecran, SONDE_STOCKAGE, { dataDir: donnees });
  const [b] = await attendreQue(() => second.sondes().length && second.sondes(), 120000, 'the second run');
  assert.equal(b.avant, 'conservé 42');
  assert.equal(b.adieu, 'écrit en partant', 'the page heard the window close before it went');
});

test('without LOCALAPPDATA the data folder is the user\'s data folder, not the working folder', { skip: ignorer }, async (t) => {
  const ecran = await ecranVirtuel(1920, 1080);
  t.after(() => ecran.stop());
  const travail = dossierTemporaire('qv-travail-');
  const xdg = dossierTemporaire('qv-xdg-');
  t.after(() => { fs.rmSync(travail, { recursive: true, force: true }); fs.rmSync(xdg, { recursive: true, force: true }); });
  const f = await ouvrir(t, ecran, "localStorage.setItem('quilventaro-essai', '1'); return {};",
    { cwd: travail, env: { LOCALAPPDATA: '', XDG_DATA_HOME: xdg } });
  await attendreQue(() => f.sondes().length, 120000, 'the page');
  await stopHost(f.h);
  assert.ok(fs.existsSync(path.join(xdg, 'Quilventaro')));
  assert.deepEqual(fs.readdirSync(travail), []);
});
