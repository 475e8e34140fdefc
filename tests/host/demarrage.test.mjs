// Start-up: one copy per machine, the messages in the user's language, serving
// without a display, a restart right after closing, the window size formula.
import test from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import net from 'node:net';

import { startHost, stopHost, requete, sonde, PORT, HOTE_WINDOWS } from '../browser/lib.mjs';
import { executer, portLibre, attendre } from './outils.mjs';

const SANS_LANGUE = { LANGUAGE: undefined, LC_ALL: undefined, LC_MESSAGES: undefined, LANG: undefined };
const SANS_ECRAN = { DISPLAY: undefined, WAYLAND_DISPLAY: undefined };

// Wine starts a process in about a second, on top of what the host takes.
const DEMARRAGE = HOTE_WINDOWS ? 3000 : 0;

const DEJA = {
  fr: 'Tovelisk est déjà ouvert.',
  en: 'Tovelisk is already open.',
  de: 'Tovelisk ist bereits geöffnet.',
  es: 'Tovelisk ya está abierto.',
  it: 'Tovelisk è già aperto.',
};
const PORT_PRIS = {
  fr: `Tovelisk ne peut pas démarrer : le port local ${PORT} est utilisé par un autre programme.`,
  en: `Tovelisk cannot start: local port ${PORT} is used by another program.`,
};

test('a second copy sees the first and says so in the user\'s language; the first keeps serving', async () => {
  const premiere = await startHost();
  try {
    // On Windows the language is the system's (Wine takes it from the locale
    // of LC_ALL, LC_MESSAGES or LANG, and knows no LANGUAGE list).
    const cas = HOTE_WINDOWS ? [
      [{ LANG: 'fr_FR.UTF-8' }, 'fr'],
      [{ LANG: 'de_AT.UTF-8' }, 'de'],
      [{ LC_ALL: 'es_ES.UTF-8' }, 'es'],
      [{ LC_MESSAGES: 'it_IT.UTF-8' }, 'it'],
      [{ LANG: 'pt_BR.UTF-8' }, 'en'],
      [{ LC_ALL: 'C' }, 'en'],
    ] : [
      [{ LANG: 'fr_FR.UTF-8' }, 'fr'],
      [{ LANGUAGE: 'de_AT:en' }, 'de'],
      [{ LC_ALL: 'es_ES.UTF-8' }, 'es'],
      [{ LC_MESSAGES: 'it_IT.UTF-8' }, 'it'],
      [{ LANG: 'pt_BR.UTF-8' }, 'en'],
      [{ LANGUAGE: 'en_GB', LANG: 'fr_FR.UTF-8' }, 'en'],
      [{ LANGUAGE: '', LC_ALL: '', LANG: 'DE_de' }, 'de'],
      [{ LC_ALL: 'C' }, 'en'],
      [{ LANG: 'f' }, 'en'],
      [{}, 'en'],
    ];
    for (const [env, langue] of cas) {
      const r = await executer(['--no-window'], { ...SANS_LANGUE, ...env });
      assert.equal(r.err, `${DEJA[langue]}\n`, JSON.stringify(env));
      assert.equal(r.code, 0, `${JSON.stringify(env)}: ended by ${r.signal}`);
      assert.equal(r.out, '');
    }
    // Without --no-window and without a display, the refusal is the same (a
    // Windows session always has its desktop: tests/host/windows.test.mjs).
    if (!HOTE_WINDOWS) {
      const r = await executer([], { ...SANS_LANGUE, ...SANS_ECRAN, LANG: 'fr_FR.UTF-8' });
      assert.equal(r.err, `${DEJA.fr}\n`);
    }
    assert.ok(await sonde());
    assert.equal(premiere.proc.exitCode, null);
    assert.equal((await requete('/favicon.svg')).status, 200);
  } finally {
    await stopHost(premiere);
  }
});

// Holds the port with another program while `corps` runs.
async function avecPortTenu(repondre, corps) {
  for (;;) {
    await portLibre();
    const serveur = net.createServer(repondre);
    const connexions = new Set();
    serveur.on('connection', (s) => { connexions.add(s); s.on('error', () => {}); });
    const lie = await new Promise((resolve) => {
      serveur.once('error', () => resolve(false));
      serveur.listen(PORT, '127.0.0.1', () => resolve(true));
    });
    if (!lie) continue;  // a colleague's host took it first
    try {
      return await corps();
    } finally {
      await new Promise((r) => { serveur.close(r); for (const s of connexions) s.destroy(); });
    }
  }
}

test('a port held by another program gives the port message, after at most 2 seconds', async () => {
  const http200 = (corps) => (s) => {
    s.once('data', () => s.end(`HTTP/1.1 200 OK\r\nContent-Length: ${corps.length}\r\nConnection: close\r\n\r\n${corps}`));
  };
  const cas = [
    ['answers "ko"', http200('ko'), PORT_PRIS.fr, 1],
    ['answers "ok" and a line feed', http200('ok\n'), PORT_PRIS.fr, 1],
    ['answers "OK"', http200('OK'), PORT_PRIS.fr, 1],
    ['is not HTTP', (s) => s.end('SSH-2.0-OpenSSH\r\n'), PORT_PRIS.fr, 1],
    ['closes at once', (s) => s.destroy(), PORT_PRIS.fr, 1],
    ['answers "ok" as the host does', http200('ok'), DEJA.fr, 0],
  ];
  for (const [nom, repondre, message, code] of cas) {
    const r = await avecPortTenu(repondre, () => executer(['--no-window'], { ...SANS_LANGUE, LANG: 'fr_FR.UTF-8' }));
    assert.equal(r.err, `${message}\n`, nom);
    assert.equal(r.code, code, nom);
    assert.ok(r.duree < 2500 + DEMARRAGE, `${nom}: ${r.duree} ms`);
  }
  // Accepts and never answers: the probe gives up after 2 seconds.
  const r = await avecPortTenu(() => {}, () => executer(['--no-window'], { ...SANS_LANGUE, LANG: 'en_US.UTF-8' }));
  assert.equal(r.err, `${PORT_PRIS.en}\n`);
  assert.equal(r.code, 1);
  assert.ok(r.duree >= 1900 && r.duree < 4000 + DEMARRAGE, `${r.duree} ms`);
});

test('without a display the host serves only, says so and prints the address', async () => {
  // A Windows session always has its desktop: only --no-window applies.
  const cas = HOTE_WINDOWS ? [] : [
    [{ LANG: 'fr_FR.UTF-8' }, 'Aucun écran disponible : Tovelisk fonctionne sans fenêtre.\n',
      `Tovelisk sert la page à l’adresse http://127.0.0.1:${PORT}/ : ouvrez-la dans votre navigateur.\n`],
    [{ LANG: 'de_DE.UTF-8' }, 'Kein Bildschirm verfügbar: Tovelisk läuft ohne Fenster.\n',
      `Tovelisk stellt die Seite unter http://127.0.0.1:${PORT}/ bereit: Öffnen Sie sie in Ihrem Browser.\n`],
  ];
  for (const [env, err, out] of cas) {
    const h = await startHost({ window: true, env: { ...SANS_LANGUE, ...SANS_ECRAN, ...env } });
    try {
      await attendre(100);
      assert.equal(h.err(), err);
      assert.equal(h.out(), out);
      assert.equal((await requete('/__quilventaro')).body.toString(), 'ok');
    } finally {
      await stopHost(h);
    }
  }
  // --no-window prints only the address.
  const h = await startHost({ env: { ...SANS_LANGUE, LANG: 'en_GB.UTF-8' } });
  await stopHost(h);
  assert.equal(h.out(), `Tovelisk is serving the page at http://127.0.0.1:${PORT}/: open it in your browser.\n`);
  assert.equal(h.err(), '');
});

test('a restart right after closing binds again, even with connections left behind', async () => {
  const premiere = await startHost();
  const agent = new http.Agent({ keepAlive: true, maxSockets: 8 });
  await Promise.all(Array.from({ length: 16 }, (_, i) => new Promise((resolve, reject) => {
    http.get({ host: '127.0.0.1', port: PORT, path: `/favicon.svg?${i}`, agent, headers: { Host: `127.0.0.1:${PORT}` } },
      (res) => { res.resume(); res.on('end', resolve); }).on('error', reject);
  })));
  premiere.proc.kill('SIGKILL');
  await premiere.exited;
  agent.destroy();
  const seconde = await startHost({ patienceMs: 3000 });
  try {
    assert.equal(seconde.err(), '');
    assert.ok(await sonde());
  } finally {
    await stopHost(seconde);
    await stopHost(premiere);
  }
});

test('the window size follows the screen and the DPI, in integer arithmetic', async () => {
  const cas = [
    ['1920x1080', '1280x880 min 760x560'],
    ['1920x1080@96', '1280x880 min 760x560'],
    ['1366x768', '1256x675 min 760x560'],
    ['2560x1440@144', '1920x1267 min 1140x840'],
    ['1280x720@96', '1177x633 min 760x560'],
    ['3840x2160@192', '2560x1760 min 1520x1120'],
    ['1920x1080@120', '1600x950 min 950x700'],
    ['1920x1080@0', '1280x880 min 760x560'],
    ['800x600@96', '736x528 min 760x560'],
  ];
  for (const [ecran, attendu] of cas) {
    const r = await executer([`--taille-fenetre=${ecran}`]);
    assert.equal(r.out, `${attendu}\n`, ecran);
    assert.equal(r.code, 0);
  }
});

test('options and settings that cannot be used stop the host with its usage', async () => {
  const cas = [
    [['--inconnue'], {}],
    [['--taille-fenetre=grand'], {}],
    [['--taille-fenetre=1920x1080z'], {}],
    [['--relais-delai=0'], {}],
    [['--relais-delai=abc'], {}],
    [['--relais-pappers'], {}],
    [['--no-window=oui'], {}],
    [['--no-window'], { TOVELISK_RELAIS_DELAI: '-3' }],
  ];
  for (const [args, env] of cas) {
    const r = await executer(args, env);
    assert.equal(r.code, 2, `${args.join(' ')}: ${r.err}`);
    assert.match(r.err, /usage: tovelisk/);
  }
  const aide = await executer(['--help']);
  assert.equal(aide.code, 0);
  assert.match(aide.out, /--no-window/);
});
