// The Windows host under Wine (QV_HOTE_WINDOWS): its refusals in message boxes
// (under Xvfb), the start of Edge (a stand-in) and the window's bridge through the server,
// the page for a machine without Edge, and the installer. Outside links go
// through ShellExecuteW, which Wine hands to xdg-open or xdg-email: stand-ins
// in PATH record them.
import test from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';

import { startHost, stopHost, requete, sonde, commandeHote, dossierTemporaire, PORT, HOTE_WINDOWS, WINE, BUILD } from '../browser/lib.mjs';
import { attendre, ecranVirtuel, portLibre, XVFB } from './outils.mjs';

const ignorer = (!HOTE_WINDOWS && 'QV_HOTE_WINDOWS names no Windows host') || (!fs.existsSync(XVFB) && 'Xvfb is not installed');
const HOTE = `127.0.0.1:${PORT}`;

// Stand-ins for xdg-open and xdg-email, which the prefix is told to use for
// web and mail addresses (Wine's own lists begin with /usr/bin/open);
// liens() lists the addresses they were given.
function ouvreur() {
  const dossier = dossierTemporaire('qv-ouvreur-');
  const journal = path.join(dossier, 'liens.txt');
  const env = { ...commandeHote([]).env, DISPLAY: '' };
  for (const [liste, nom] of [['Browsers', 'xdg-open'], ['Mailers', 'xdg-email']]) {
    fs.writeFileSync(path.join(dossier, nom), `#!/bin/sh\nprintf '%s\\n' "$1" >> '${journal}'\n`, { mode: 0o755 });
    execFileSync(WINE, ['reg', 'add', 'HKCU\\Software\\Wine\\WineBrowser', '/v', liste, '/d', nom, '/f'], { env, stdio: 'ignore' });
  }
  return {
    env: { PATH: `${dossier}:${process.env.PATH}` },
    liens: () => (fs.existsSync(journal) ? fs.readFileSync(journal, 'utf8').split('\n').filter(Boolean) : []),
    fin: () => fs.rmSync(dossier, { recursive: true, force: true }),
  };
}

// Wine's desktop takes the display of the first program of a session: each
// test starts a new session (after the one of the tests before) on its screen.
function nouvelleSession() {
  const c = commandeHote([]);
  spawnSync('/usr/lib/wine/wineserver', ['-k'], { env: c.env, stdio: 'ignore' });
  spawnSync('/usr/lib/wine/wineserver', ['-w'], { env: c.env, stdio: 'ignore' });
}

// Starts the host with a window (no --no-window).
function lancer(env) {
  const c = commandeHote([], env);
  const p = spawn(c.commande, c.args, { env: c.env, stdio: ['ignore', 'pipe', 'pipe'] });
  let err = '';
  p.stderr.on('data', (d) => { err += d; });
  const fin = new Promise((resolve) => p.on('exit', (code) => resolve({ code, err })));
  return { p, fin };
}

// Waits for a window captioned "Tovelisk" on `display`, then closes it with
// the Enter key (the message box's OK button).
async function fermerBoite(display, ms = 30000) {
  const env = { ...process.env, DISPLAY: display };
  const limite = Date.now() + ms;
  for (;;) {
    const r = spawnSync('xdotool', ['search', '--name', '^Tovelisk$'], { env, encoding: 'utf8' });
    const id = r.stdout.trim().split('\n').filter(Boolean).pop();
    if (id) {
      await attendre(500);
      spawnSync('xdotool', ['windowfocus', '--sync', id, 'key', 'Return'], { env });
      return true;
    }
    if (Date.now() > limite) return false;
    await attendre(200);
  }
}

// A stand-in for Edge (outils/navigateur.c, cross-built here): it writes its
// command line to msedge.txt beside it and stays open until msedge.fin
// appears there, or ends at once with an error when msedge.panne is there.
function navigateur(dossier) {
  const exe = path.join(dossier, 'msedge.exe');
  execFileSync('x86_64-w64-mingw32-gcc-posix', ['-O2', '-mwindows', '-o', exe, path.join(import.meta.dirname, 'outils/navigateur.c')]);
  return { exe, journal: path.join(dossier, 'msedge.txt') };
}

// A Linux path as the Windows host sees it.
const windows = (p) => `Z:${p.replaceAll('/', '\\')}`;

test('refusals are shown in a message box in the user\'s language', { skip: ignorer }, async (t) => {
  const ecran = await ecranVirtuel(1920, 1080);
  t.after(() => ecran.stop());
  await portLibre();
  nouvelleSession();
  const premiere = await startHost({ env: { DISPLAY: ecran.display } });
  try {
    const seconde = lancer({ DISPLAY: ecran.display, LANG: 'fr_FR.UTF-8' });
    assert.ok(await fermerBoite(ecran.display), 'no message box');
    const r = await seconde.fin;
    assert.equal(r.code, 0);
    assert.equal(r.err, 'Tovelisk est déjà ouvert.\n');
    assert.equal((await requete('/__quilventaro')).body.toString(), 'ok');
  } finally {
    await stopHost(premiere);
  }

  await portLibre();
  const autre = net.createServer((s) => s.destroy());
  await new Promise((r) => autre.listen(PORT, '127.0.0.1', r));
  try {
    const h = lancer({ DISPLAY: ecran.display, LANG: 'de_DE.UTF-8' });
    assert.ok(await fermerBoite(ecran.display), 'no message box');
    const r = await h.fin;
    assert.equal(r.code, 1);
    assert.equal(r.err, `Tovelisk kann nicht starten: Der lokale Port ${PORT} wird von einem anderen Programm verwendet.\n`);
  } finally {
    await new Promise((r) => autre.close(r));
  }
});

test('without a working Edge the host says what is missing and opens the download page', { skip: ignorer }, async (t) => {
  const ecran = await ecranVirtuel(1920, 1080);
  const dossier = dossierTemporaire('qv-edge-');
  t.after(async () => { await ecran.stop(); fs.rmSync(dossier, { recursive: true, force: true }); });
  const { exe, journal } = navigateur(dossier);
  fs.writeFileSync(path.join(dossier, 'msedge.panne'), '');
  // None in the prefix; or one that ends at once with an error, as a broken installation.
  for (const [cas, env] of [['no Edge', {}], ['a broken Edge', { TOVELISK_NAVIGATEUR: windows(exe) }]]) {
    const o = ouvreur();
    let h;
    try {
      await portLibre();
      nouvelleSession();
      h = lancer({ DISPLAY: ecran.display, LANG: 'it_IT.UTF-8', ...o.env, ...env });
      assert.ok(await fermerBoite(ecran.display), `${cas}: no message box`);
      const r = await h.fin;
      assert.equal(r.code, 1, cas);
      assert.match(r.err, /^Tovelisk richiede Microsoft Edge WebView2 Runtime/, cas);
      for (let i = 0; i < 50 && o.liens().length === 0; i++) await attendre(100);
      assert.deepEqual(o.liens(), ['https://developer.microsoft.com/microsoft-edge/webview2/'], cas);
    } finally {
      h?.p.kill('SIGKILL');
      o.fin();
    }
  }
  assert.ok(fs.existsSync(journal), 'the broken Edge was not started');
});

test('Edge opens the window through a secret of the run; only that window gets the script and the link opener',
  { skip: ignorer }, async (t) => {
    const ecran = await ecranVirtuel(1920, 1080);
    const o = ouvreur();
    const dossier = dossierTemporaire('qv-edge-');
    const { exe, journal } = navigateur(dossier);
    await portLibre();
    nouvelleSession();
    const h = lancer({ DISPLAY: ecran.display, TOVELISK_NAVIGATEUR: windows(exe), ...o.env });
    t.after(async () => { h.p.kill('SIGTERM'); await h.fin; await ecran.stop(); o.fin(); fs.rmSync(dossier, { recursive: true, force: true }); });
    for (let i = 0; i < 300 && !fs.existsSync(journal); i++) await attendre(100);
    assert.ok(fs.existsSync(journal), 'Edge was not started');
    const ligne = fs.readFileSync(journal, 'utf8').trim();
    // An application window with its own profile in the data folder (Wine sets
    // LOCALAPPDATA to its user's folder), 1280 x 880 centred on 1920 x 1080.
    assert.match(ligne, /"--user-data-dir=C:\\users\\[^\\"]+\\AppData\\Local\\Quilventaro\\Edge"/);
    assert.match(ligne, / --window-size=1280,880 --window-position=320,100 /);
    const cle = /"--app=http:\/\/127\.0\.0\.1:\d+\/__tovelisk\/fenetre\?cle=([0-9a-f]{64})"/.exec(ligne)?.[1];
    assert.ok(cle, ligne);

    // The first address sets the window's cookie and leads to the page.
    assert.equal((await requete(`/__tovelisk/fenetre?cle=${'0'.repeat(64)}`)).status, 403);
    assert.equal((await requete(`/__tovelisk/fenetre?cle=${cle}`, { host: `evil.test:${PORT}` })).status, 403);
    const entree = await requete(`/__tovelisk/fenetre?cle=${cle}`);
    assert.equal(entree.status, 303);
    assert.equal(entree.headers.location, '/index.html');
    const cookie = entree.headers['set-cookie'][0].split(';')[0];
    assert.match(entree.headers['set-cookie'][0], /HttpOnly; SameSite=Strict/);

    // The window's page has its script right after the desktop marker; any other gets the page alone.
    const fenetre = (await requete('/index.html', { headers: { Cookie: `a=1; ${cookie}` } })).body.toString();
    const marqueur = '<head><script>window.QV_DESKTOP=1</script><script>';
    assert.ok(fenetre.includes(marqueur) && fenetre.includes('__toveliskPortableWindows') && fenetre.includes(cle));
    for (const autre of [{}, { Cookie: 'qv_fenetre=faux' }]) {
      const page = (await requete('/', { headers: autre })).body.toString();
      assert.ok(page.includes('<head><script>window.QV_DESKTOP=1</script>\n') || !page.includes(marqueur));
      assert.ok(!page.includes(cle) && !page.includes('__toveliskPortableWindows'));
    }

    // The link opener answers the secret only, and opens the four kinds of address only.
    const lien = (adresse, headers = { 'X-Tovelisk-Cle': cle }, host = HOTE) =>
      requete(`/__tovelisk/lien?adresse=${encodeURIComponent(adresse)}`, { headers, host });
    assert.equal((await lien('https://exemple.test/a?b=1', {})).status, 403);
    assert.equal((await lien('https://exemple.test/a?b=1', { 'X-Tovelisk-Cle': cle.slice(1) + 'x' })).status, 403);
    assert.equal((await lien('https://exemple.test/a?b=1', { 'X-Tovelisk-Cle': cle }, `localhost.evil.test:${PORT}`)).status, 403);
    assert.equal((await lien('file:///etc/passwd')).status, 204);
    assert.equal((await lien('https://exemple.test/a?b=1')).status, 204);
    assert.equal((await lien('mailto:poseur@exemple.test')).status, 204);
    for (let i = 0; i < 100 && o.liens().length < 2; i++) await attendre(100);
    await attendre(500);
    assert.deepEqual(o.liens().sort(), ['https://exemple.test/a?b=1', 'mailto:poseur@exemple.test']);

    // Closing the window ends the host, and with it the server.
    assert.equal(h.p.exitCode, null, 'the host ended with the window still open');
    fs.writeFileSync(path.join(dossier, 'msedge.fin'), '');
    const fin = await Promise.race([h.fin, attendre(30000).then(() => null)]);
    assert.ok(fin, 'the host outlives its window');
    assert.equal(fin.code, 0);
    assert.equal(await sonde(), false);
  });

test('the installer installs for the user, and its uninstaller leaves the data folder', { skip: ignorer }, () => {
  const setup = path.join(BUILD, 'windows/Tovelisk-Setup.exe');
  const c = commandeHote([]);
  const env = { ...c.env, DISPLAY: '' };
  const prefixe = env.WINEPREFIX;
  const local = path.join(prefixe, 'drive_c/users', fs.readdirSync(path.join(prefixe, 'drive_c/users')).find((u) => u !== 'Public'),
    'AppData/Local');
  const installe = path.join(local, 'Programs/Tovelisk');
  const donnees = path.join(local, 'Quilventaro/Edge/Default');
  fs.mkdirSync(donnees, { recursive: true });
  fs.writeFileSync(path.join(donnees, 'projet.txt'), 'à garder');
  const menu = path.join(local, '../Roaming/Microsoft/Windows/Start Menu/Programs/Tovelisk.lnk');

  execFileSync(WINE, [setup, '/S'], { env, stdio: 'ignore' });
  assert.ok(fs.existsSync(path.join(installe, 'tovelisk.exe')));
  assert.ok(fs.existsSync(path.join(installe, 'Uninstall.exe')));
  assert.ok(fs.existsSync(menu));
  execFileSync('/usr/lib/wine/wineserver', ['-w'], { env });
  assert.match(fs.readFileSync(path.join(prefixe, 'user.reg'), 'latin1'), /CurrentVersion\\\\Uninstall\\\\Tovelisk\]/);
  // The installed program runs.
  assert.match(execFileSync(WINE, [path.join(installe, 'tovelisk.exe'), '--taille-fenetre=1366x768'], { env, encoding: 'utf8' }),
    /^1256x675 min 760x560/);

  // Synchronous uninstall: the uninstaller runs from the folder it empties.
  execFileSync(WINE, [path.join(installe, 'Uninstall.exe'), '/S', `_?=C:\\users\\${path.basename(path.dirname(path.dirname(local)))}\\AppData\\Local\\Programs\\Tovelisk`],
    { env, stdio: 'ignore' });
  execFileSync('/usr/lib/wine/wineserver', ['-w'], { env });
  assert.ok(!fs.existsSync(path.join(installe, 'tovelisk.exe')));
  assert.ok(!fs.existsSync(menu));
  assert.doesNotMatch(fs.readFileSync(path.join(prefixe, 'user.reg'), 'latin1'), /CurrentVersion\\\\Uninstall\\\\Tovelisk\]/);
  assert.equal(fs.readFileSync(path.join(donnees, 'projet.txt'), 'utf8'), 'à garder');
});
