// The relay to the outside directory services, against local fake services
// over real HTTP: target paths, errors, headers, the 4 MiB cut, the time
// limit, streaming and cancellation, proxies.
import test from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import https from 'node:https';
import net from 'node:net';
import path from 'node:path';

import { startHost, stopHost, requete, dossierTemporaire, commandeHote, PORT, HOTE_WINDOWS, WINE } from '../browser/lib.mjs';
import { fauxService, brut, statutBrut, attendre } from './outils.mjs';

const DELAI = 3;  // seconds: the relay's time limit in this file (15 by default)
const services = {};
let hote;

// The fake services' answers, by path.
function gerer(req, res) {
  const url = new URL(req.url, 'http://x');
  const p = url.pathname;
  if (p.startsWith('/statut/')) {
    res.writeHead(Number(p.slice(8)), { 'Content-Type': 'text/plain' });
    res.end(`statut ${p.slice(8)}`);
  } else if (p === '/sans-type') {
    res.writeHead(200);
    res.end('{"a":1}');
  } else if (p === '/type') {
    res.writeHead(200, { 'Content-Type': 'application/vnd.exemple+json; charset=utf-8', 'Set-Cookie': 'x=1',
      'X-Amont': 'oui', 'Access-Control-Allow-Origin': '*' });
    res.end('{"b":2}');
  } else if (p.endsWith('/vers')) {
    // Sends the relay to `u`, with the status `s` (302 by default).
    res.writeHead(Number(url.searchParams.get('s') || 302), { Location: url.searchParams.get('u') });
    res.end('ailleurs');
  } else if (p === '/boucle') {
    res.writeHead(302, { Location: '/boucle' });
    res.end();
  } else if (p === '/redirige') {
    res.writeHead(302, { Location: '/arrivee?de=redirection' });
    res.end();
  } else if (p === '/gros') {
    // 5,000,000 bytes: a known pattern, so the cut can be checked byte for byte.
    res.writeHead(203, { 'Content-Type': 'application/octet-stream', 'Content-Length': '5000000' });
    res.end(motif(5000000));
  } else if (p === '/sans-fin') {
    // An endless body: the relay must stop reading it at the cap and close it.
    res.writeHead(200, { 'Content-Type': 'application/octet-stream' });
    const bloc = Buffer.alloc(65536, 120);
    const ecrire = () => { while (!res.destroyed && res.write(bloc)); };
    res.on('drain', ecrire);
    ecrire();
  } else if (p === '/muet') {
    // Never answers.
  } else if (p === '/en-deux') {
    res.writeHead(200, { 'Content-Type': 'text/plain' });
    res.write('a'.repeat(65536));
    setTimeout(() => res.end('b'.repeat(65536)), 1200);
  } else if (p === '/filet') {
    // Headers at once, then a trickle that outlasts the time limit.
    res.writeHead(200, { 'Content-Type': 'text/plain' });
    const t = setInterval(() => { if (!res.destroyed) res.write('.'); }, 200);
    res.on('close', () => clearInterval(t));
  } else {
    return false;  // echo
  }
  return true;
}

function motif(n) {
  const b = Buffer.alloc(n);
  for (let i = 0; i < n; i++) b[i] = (i * 7 + (i >> 10)) & 255;
  return b;
}

test.before(async () => {
  for (const cle of ['annuaire', 'pappers', 'societe']) services[cle] = await fauxService(gerer);
  hote = await startHost({ env: {
    TOVELISK_RELAIS_ANNUAIRE: services.annuaire.origine,
    TOVELISK_RELAIS_PAPPERS: services.pappers.origine,
    TOVELISK_RELAIS_SOCIETE: services.societe.origine,
    TOVELISK_RELAIS_DELAI: String(DELAI),
  } });
});
test.after(async () => {
  await stopHost(hote);
  for (const s of Object.values(services)) await s.close();
});

const derniere = (cle) => services[cle].requetes.at(-1);

test('each service key goes to its origin with the cleaned path and the raw query', async () => {
  const cas = [
    // inbound path, service, path and query the service receives
    ['/api/annuaire/search?q=dupont&page=2', 'annuaire', '/search?q=dupont&page=2'],
    ['/api/pappers', 'pappers', '/'],
    ['/api/pappers/', 'pappers', '/'],
    ['/api/pappers/v2/', 'pappers', '/v2/'],
    ['/api/pappers//v2//entreprise', 'pappers', '/v2/entreprise'],
    ['/api/pappers/./v2/./entreprise/', 'pappers', '/v2/entreprise/'],
    ['/api/pappers/v2/entreprise?siren=123456789&api_token=abc', 'pappers', '/v2/entreprise?siren=123456789&api_token=abc'],
    ['/api/societe/cli/infoslegales/123456789', 'societe', '/cli/infoslegales/123456789'],
    ['/api/annuaire/search?q=%C3%A9t%C3%A9+%26+co&x=%2F%3F%23&y=1+2', 'annuaire', '/search?q=%C3%A9t%C3%A9+%26+co&x=%2F%3F%23&y=1+2'],
    ['/api/annuaire/search?', 'annuaire', '/search'],
    ['/api/annuaire/search?q=a;b&c==d&&', 'annuaire', '/search?q=a;b&c==d&&'],
    ['/api/pappers/a%2Fb%20c/%C3%A9', 'pappers', '/a%2Fb%20c/%C3%A9'],
    ['/api/pappers/%2e%2e/x', 'pappers', '/%2e%2e/x'],
  ];
  for (const [chemin, cle, attendu] of cas) {
    const avant = services[cle].requetes.length;
    const r = await requete(chemin);
    assert.equal(r.status, 200, chemin);
    assert.equal(services[cle].requetes.length, avant + 1, `${chemin} reached ${cle}`);
    assert.equal(derniere(cle).url, attendu, chemin);
    assert.equal(derniere(cle).method, 'GET');
  }
});

test('refused requests get the relay error replies', async () => {
  const cas = [
    // method, path, status, code
    ['POST', '/api/annuaire/search', 405, 'method'],
    ['PUT', '/api/pappers/v2/entreprise', 405, 'method'],
    ['DELETE', '/api/societe/x', 405, 'method'],
    ['OPTIONS', '/api/inconnu/x', 405, 'method'],
    ['GET', '/api/pappers/../x', 404, 'service'],
    ['GET', '/api/annuaire/a..b', 404, 'service'],
    ['GET', '/api/annuaire/search?q=..', 200, null],
    ['GET', '/api/inconnu/x', 404, 'service'],
    ['GET', '/api/', 404, 'service'],
    ['GET', '/api//pappers/x', 404, 'service'],
    ['GET', '/api/PAPPERS/x', 404, 'service'],
    ['GET', '/api/pappers/%zz', 400, 'url'],
    ['GET', '/api/pappers/a%2', 400, 'url'],
  ];
  const total = () => Object.values(services).reduce((n, s) => n + s.requetes.length, 0);
  for (const [method, chemin, status, code] of cas) {
    const avant = total();
    const r = await requete(chemin, { method });
    assert.equal(r.status, status, `${method} ${chemin}`);
    if (!code) continue;
    assert.equal(r.body.toString(), `{"error":"${code}"}`, `${method} ${chemin}`);
    assert.equal(r.headers['content-type'], 'application/json');
    assert.equal(r.headers['cache-control'], 'no-cache');
    assert.equal(r.headers['x-content-type-options'], 'nosniff');
    assert.equal(total(), avant, `${method} ${chemin} went out`);
  }
  // Control bytes can never be written into the outbound request line.
  const brute = await brut(`GET /api/pappers/a\x01b?q=\x7f HTTP/1.1\r\nHost: 127.0.0.1:${PORT}\r\nConnection: close\r\n\r\n`);
  assert.equal(statutBrut(brute), 400);
  assert.match(brute, /\{"error":"url"\}$/);
});

test('only Accept, User-Agent and a non-empty X-Authorization go out', async () => {
  await requete('/api/societe/cli/entreprise', { headers: {
    'X-Authorization': 'socapi 0f3a9c-Clé_Test', Cookie: 'session=1', Authorization: 'Bearer x', Referer: `http://127.0.0.1:${PORT}/`,
    Origin: `http://127.0.0.1:${PORT}`, 'X-Forwarded-For': '1.2.3.4', 'Accept-Language': 'fr', 'Accept-Encoding': 'gzip',
    'User-Agent': 'Mozilla/5.0', Accept: 'text/html', 'X-Autre': 'y' } });
  const recu = derniere('societe').headers;
  assert.deepEqual(Object.keys(recu).sort(), ['accept', 'connection', 'host', 'user-agent', 'x-authorization']);
  assert.equal(recu.accept, 'application/json');
  assert.equal(recu['user-agent'], 'Tovelisk/1.18 (Windows)');
  // Byte for byte; Wine's WinHTTP writes header text in UTF-8 where Windows writes
  // one byte per character, so under Wine only the key's ASCII part is checked.
  if (HOTE_WINDOWS) assert.match(recu['x-authorization'], /^socapi 0f3a9c-Cl.+_Test$/);
  else assert.equal(recu['x-authorization'], 'socapi 0f3a9c-Clé_Test');
  assert.equal(recu.host, `127.0.0.1:${services.societe.port}`);

  await requete('/api/pappers/v2/entreprise', { headers: { 'X-Authorization': '' } });
  assert.deepEqual(Object.keys(derniere('pappers').headers).sort(), ['accept', 'connection', 'host', 'user-agent']);
});

test('the upstream status and content type pass, other upstream headers do not, and replies are no-store', async () => {
  for (const statut of [200, 201, 400, 401, 404, 418, 429, 500, 503]) {
    const r = await requete(`/api/pappers/statut/${statut}`);
    assert.equal(r.status, statut);
    assert.equal(r.body.toString(), `statut ${statut}`);
    assert.equal(r.headers['content-type'], 'text/plain');
    assert.equal(r.headers['cache-control'], 'no-store');
    assert.equal(r.headers['x-content-type-options'], 'nosniff');
  }
  const sans = await requete('/api/annuaire/sans-type');
  assert.equal(sans.headers['content-type'], 'application/json');
  assert.equal(sans.body.toString(), '{"a":1}');
  const type = await requete('/api/annuaire/type');
  assert.equal(type.headers['content-type'], 'application/vnd.exemple+json; charset=utf-8');
  for (const h of ['set-cookie', 'x-amont', 'access-control-allow-origin']) assert.equal(type.headers[h], undefined, h);
  const rd = await requete('/api/annuaire/redirige');
  assert.equal(rd.status, 200);
  assert.equal(JSON.parse(rd.body).url, '/arrivee?de=redirection');
});

test('an upstream body of 5 MB arrives cut at 4 MiB, with the upstream status', async () => {
  const r = await requete('/api/pappers/gros');
  assert.equal(r.status, 203);
  assert.equal(r.body.length, 4194304);
  assert.ok(r.body.equals(motif(5000000).subarray(0, 4194304)));
  // An endless body is cut the same way and the upstream connection is closed.
  const sansFin = await requete('/api/pappers/sans-fin');
  assert.equal(sansFin.body.length, 4194304);
  await attendre(300);
  assert.ok(derniere('pappers').ferme, 'upstream connection closed');
});

test('an upstream that does not answer within the time limit gives 504 unreachable', async () => {
  const debut = Date.now();
  const r = await requete('/api/societe/muet');
  const duree = Date.now() - debut;
  assert.equal(r.status, 504);
  assert.equal(r.body.toString(), '{"error":"unreachable"}');
  assert.equal(r.headers['cache-control'], 'no-cache');
  assert.ok(duree >= DELAI * 1000 - 100 && duree < DELAI * 1000 + 2000, `${duree} ms`);
  // A body still trickling at the time limit is not passed off as complete.
  await assert.rejects(requete('/api/societe/filet'));
});

test('a service that cannot be reached gives 504 at once; an unusable origin gives 400 url', async (t) => {
  const ferme = net.createServer();
  await new Promise((r) => ferme.listen(0, '127.0.0.1', r));
  const portFerme = ferme.address().port;
  await new Promise((r) => ferme.close(r));
  await remplacerHote(t, {
    TOVELISK_RELAIS_ANNUAIRE: `http://127.0.0.1:${portFerme}`,
    TOVELISK_RELAIS_PAPPERS: 'http://pappers.exemple.test',   // in clear to another machine
    TOVELISK_RELAIS_SOCIETE: 'pas une origine',
  });
  const debut = Date.now();
  const r = await requete('/api/annuaire/search?q=x');
  assert.equal(r.status, 504);
  assert.equal(r.body.toString(), '{"error":"unreachable"}');
  assert.ok(Date.now() - debut < 2000);
  for (const chemin of ['/api/pappers/v2/entreprise', '/api/societe/x']) {
    const e = await requete(chemin);
    assert.equal(e.status, 400, chemin);
    assert.equal(e.body.toString(), '{"error":"url"}');
  }
});

test('the body is streamed: the first bytes reach the page before the upstream has finished', async () => {
  const moments = await new Promise((resolve, reject) => {
    const debut = Date.now();
    let premier = null;
    let n = 0;
    http.get({ host: '127.0.0.1', port: PORT, path: '/api/annuaire/en-deux', agent: false }, (res) => {
      res.on('data', (d) => { if (premier === null) premier = Date.now() - debut; n += d.length; });
      res.on('end', () => resolve({ premier, fin: Date.now() - debut, n }));
    }).on('error', reject);
  });
  assert.equal(moments.n, 131072);
  assert.ok(moments.fin - moments.premier >= 800, JSON.stringify(moments));
});

// Wine's WinHTTP finishes a blocked call before it honours the closing of its
// handle, which is how Windows cancels it: the upstream learns only at the time limit.
test('when the page goes away the outbound request is cancelled',
  { skip: Boolean(HOTE_WINDOWS) && 'Wine\'s WinHTTP does not abort a blocked call' }, async () => {
  for (const chemin of ['/api/pappers/muet', '/api/pappers/filet']) {
    const avant = services.pappers.requetes.length;
    const req = http.get({ host: '127.0.0.1', port: PORT, path: chemin, agent: false });
    req.on('error', () => {});
    req.on('response', (res) => res.on('error', () => {}));
    while (services.pappers.requetes.length === avant) await attendre(20);
    await attendre(300);
    const quitte = Date.now();
    req.destroy();
    const amont = services.pappers.requetes[avant];
    while (!amont.ferme && Date.now() - quitte < DELAI * 1000) await attendre(20);
    assert.ok(amont.ferme, chemin);
    assert.ok(Date.now() - quitte < 1000, `${chemin}: closed ${Date.now() - quitte} ms after the page left`);
  }
});

test('several relayed requests run at once; a slow one holds no other', async () => {
  const lent = requete('/api/societe/muet');
  const debut = Date.now();
  const rapides = await Promise.all(Array.from({ length: 12 }, (_, i) => requete(`/api/annuaire/search?i=${i}`)));
  assert.ok(rapides.every((r) => r.status === 200));
  assert.ok(Date.now() - debut < 1500);
  assert.equal((await lent).status, 504);
});

test('the proxy of the environment carries outside requests, unless NO_PROXY names the host', async (t) => {
  const vus = [];
  const proxy = net.createServer((s) => {
    s.once('data', (d) => {
      vus.push(d.toString().split('\r\n')[0]);
      s.end('HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n');
    });
  });
  await new Promise((r) => proxy.listen(0, '127.0.0.1', r));
  const adresse = `http://127.0.0.1:${proxy.address().port}`;
  try {
    await remplacerHote(t, { HTTPS_PROXY: adresse, NO_PROXY: 'societe.exemple.test',
      TOVELISK_RELAIS_PAPPERS: 'https://pappers.exemple.test', TOVELISK_RELAIS_SOCIETE: 'https://api.societe.exemple.test:8443',
      TOVELISK_RELAIS_ANNUAIRE: services.annuaire.origine });
    assert.equal((await requete('/api/pappers/v2/entreprise?q=1')).status, 504);
    assert.equal((await requete('/api/societe/x')).status, 504);
    // Loopback origins never go through the proxy.
    assert.equal((await requete('/api/annuaire/search')).status, 200);
    assert.deepEqual(vus, ['CONNECT pappers.exemple.test:443 HTTP/1.1']);
  } finally {
    await new Promise((r) => proxy.close(r));
  }
});

test('https origins are reached over TLS, with the certificate checked', async (t) => {
  const dossier = dossierTemporaire('qv-tls-');
  t.after(() => fs.rmSync(dossier, { recursive: true, force: true }));
  const cle = path.join(dossier, 'cle.pem');
  const cert = path.join(dossier, 'cert.pem');
  execFileSync('openssl', ['req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-keyout', cle, '-out', cert, '-days', '2',
    '-subj', '/CN=localhost', '-addext', 'subjectAltName=DNS:localhost,IP:127.0.0.1'], { stdio: 'ignore' });
  const vus = [];
  const serveur = https.createServer({ key: fs.readFileSync(cle), cert: fs.readFileSync(cert) }, (req, res) => {
    vus.push(req.url);
    res.writeHead(200, { 'Content-Type': 'application/json' });
    res.end('{"tls":true}');
  });
  await new Promise((r) => serveur.listen(0, '127.0.0.1', r));
  t.after(() => new Promise((r) => serveur.close(r)));
  const origine = `https://localhost:${serveur.address().port}`;

  // Trusted: the answer passes.
  const confiance = approuver(t, cert);
  await remplacerHote(t, { ...confiance.env, TOVELISK_RELAIS_PAPPERS: origine });
  const r = await requete('/api/pappers/v2/entreprise?siren=1');
  assert.equal(r.status, 200);
  assert.equal(r.body.toString(), '{"tls":true}');
  assert.deepEqual(vus, ['/v2/entreprise?siren=1']);

  // Not trusted: the certificate is refused and nothing is asked.
  confiance.retirer();
  await remplacerHote(t, { SSL_CERT_FILE: path.join(dossier, 'absent.pem'), TOVELISK_RELAIS_PAPPERS: origine });
  assert.equal((await requete('/api/pappers/v2/entreprise?siren=2')).status, 504);
  assert.equal(vus.length, 1);
});

test('redirects are followed; the service key goes only to the configured origin', async (t) => {
  // Another host (127.0.0.2 is this machine too, under another address) and another port of the same host.
  const ailleurs = await fauxService(gerer, { hote: '127.0.0.2' });
  const autrePort = await fauxService();
  t.after(() => Promise.all([ailleurs.close(), autrePort.close()]));
  const societe = services.societe;
  const vers = (u, s = 302) => `/vers?s=${s}&u=${encodeURIComponent(u)}`;
  const cas = [
    // path asked of the societe service, where the request ends, the path it gets there, key sent there
    [vers('/arrivee?de=relatif'), societe, '/arrivee?de=relatif', true],
    [vers(`${societe.origine}/arrivee`, 301), societe, '/arrivee', true],
    [`/dossier${vers('suite?q=1', 303)}`, societe, '/dossier/suite?q=1', true],
    [vers(`${ailleurs.origine}/fiche?siren=1#haut`, 307), ailleurs, '/fiche?siren=1', false],
    [vers(`//127.0.0.2:${ailleurs.port}/a/./b/../c d`, 308), ailleurs, '/a/c%20d', false],
    [vers(`http://localhost:${societe.port}/arrivee`), societe, '/arrivee', false],
    [vers(`${autrePort.origine}/arrivee`), autrePort, '/arrivee', false],
    // Away and back: the key comes back with the configured origin.
    [vers(`${ailleurs.origine}${vers(`${societe.origine}/retour`)}`), societe, '/retour', true],
  ];
  for (const [chemin, service, attendu, cle] of cas) {
    const avant = service.requetes.length;
    const r = await requete(`/api/societe${chemin}`, { headers: { 'X-Authorization': 'socapi secret' } });
    assert.equal(r.status, 200, chemin);
    assert.ok(service.requetes.length > avant, `${chemin} reached ${service.origine}`);
    const recu = service.requetes.at(-1);
    assert.equal(recu.url, attendu, chemin);
    assert.equal(recu.headers['x-authorization'], cle ? 'socapi secret' : undefined, chemin);
    assert.equal(recu.headers['user-agent'], 'Tovelisk/1.18 (Windows)', chemin);
    assert.equal(recu.headers.accept, 'application/json', chemin);
  }
  // The first hop of every case carried the key: it was the configured origin.
  assert.ok(societe.requetes.filter((x) => x.url.includes('/vers')).every((x) => x.headers['x-authorization'] === 'socapi secret'));
});

test('a redirect loop or a Location the relay cannot ask ends in 504 unreachable', async (t) => {
  const ailleurs = await fauxService(null, { hote: '127.0.0.2' });
  t.after(() => ailleurs.close());
  const avant = services.pappers.requetes.length;
  const boucle = await requete('/api/pappers/boucle');
  assert.equal(boucle.status, 504);
  assert.equal(boucle.body.toString(), '{"error":"unreachable"}');
  assert.equal(services.pappers.requetes.length - avant, 21, 'the first request and 20 hops');
  for (const u of ['ftp://127.0.0.2/x', `http://nom:mdp@127.0.0.2:${ailleurs.port}/x`, 'mailto:x@y.z', 'http://[::1/x']) {
    const r = await requete(`/api/pappers/vers?u=${encodeURIComponent(u)}`);
    assert.equal(r.status, 504, u);
    assert.equal(r.body.toString(), '{"error":"unreachable"}', u);
  }
  assert.equal(ailleurs.requetes.length, 0);
  // A 3xx that sends nowhere is an answer in its own right.
  for (const s of [300, 304]) assert.equal((await requete(`/api/pappers/statut/${s}`)).status, s);
});

test('over TLS, a redirect never falls back to plain HTTP', async (t) => {
  const { cle, cert, fichier } = certificat(t);
  const clair = await fauxService();
  t.after(() => clair.close());
  const vus = [];
  const serveur = https.createServer({ key: cle, cert }, (req, res) => {
    const url = new URL(req.url, 'https://x');
    vus.push({ url: req.url, cle: req.headers['x-authorization'] });
    if (url.pathname === '/vers') {
      res.writeHead(302, { Location: url.searchParams.get('u') });
      return res.end();
    }
    res.writeHead(200, { 'Content-Type': 'application/json' });
    res.end(JSON.stringify({ url: req.url }));
  });
  await new Promise((r) => serveur.listen(0, '127.0.0.1', r));
  t.after(() => new Promise((r) => serveur.close(r)));
  const port = serveur.address().port;
  await remplacerHote(t, { ...approuver(t, fichier).env, TOVELISK_RELAIS_SOCIETE: `https://localhost:${port}` });
  const aller = (u) => requete(`/api/societe/vers?u=${encodeURIComponent(u)}`, { headers: { 'X-Authorization': 'socapi secret' } });

  const meme = await aller('/fin?a=1');
  assert.equal(meme.status, 200);
  assert.deepEqual(vus.at(-1), { url: '/fin?a=1', cle: 'socapi secret' });
  // Another host name over TLS (the certificate names both): followed, without the key.
  const autre = await aller(`https://127.0.0.1:${port}/fin?a=2`);
  assert.equal(autre.status, 200);
  assert.deepEqual(vus.at(-1), { url: '/fin?a=2', cle: undefined });
  // Down to plain HTTP, on this host or another: refused, nothing goes out in clear.
  for (const u of [`http://localhost:${clair.port}/fin`, `${clair.origine}/fin`]) {
    const r = await aller(u);
    assert.equal(r.status, 504, u);
    assert.equal(r.body.toString(), '{"error":"unreachable"}');
  }
  assert.equal(clair.requetes.length, 0);
});

// A self-signed certificate for localhost and 127.0.0.1 (and the file that
// holds it). The address is also written as a name: Wine's check of the
// server's name reads names only.
function certificat(t) {
  const dossier = dossierTemporaire('qv-tls-');
  t.after(() => fs.rmSync(dossier, { recursive: true, force: true }));
  const cle = path.join(dossier, 'cle.pem');
  const cert = path.join(dossier, 'cert.pem');
  execFileSync('openssl', ['req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-keyout', cle, '-out', cert, '-days', '2',
    '-subj', '/CN=localhost', '-addext', 'subjectAltName=DNS:localhost,IP:127.0.0.1,DNS:127.0.0.1'], { stdio: 'ignore' });
  return { cle: fs.readFileSync(cle), cert: fs.readFileSync(cert), fichier: cert };
}

// Makes the host trust the certificate of the PEM file `fichier`: on Linux
// through the standard OpenSSL setting (an environment to start it with); the
// Windows host trusts the system's store only, so there the certificate goes
// into the Wine prefix's store of the user's trusted roots. retirer() takes it
// out again (also done after the test).
function approuver(t, fichier) {
  if (!HOTE_WINDOWS) return { env: { SSL_CERT_FILE: fichier }, retirer() {} };
  const der = Buffer.from(fs.readFileSync(fichier, 'latin1').replace(/-----[^-]+-----|\s/g, ''), 'base64');
  const cle = `HKCU\\Software\\Microsoft\\SystemCertificates\\Root\\Certificates\\${
    crypto.createHash('sha1').update(der).digest('hex').toUpperCase()}`;
  // The store's serialized form: the certificate as its one property (32),
  // after a header of three little-endian words (property, 1, length).
  const entete = Buffer.alloc(12);
  entete.writeUInt32LE(32, 0);
  entete.writeUInt32LE(1, 4);
  entete.writeUInt32LE(der.length, 8);
  const reg = (...args) => execFileSync(WINE, ['reg', ...args], { env: { ...commandeHote([]).env, DISPLAY: '' }, stdio: 'ignore' });
  reg('add', cle, '/v', 'Blob', '/t', 'REG_BINARY', '/d', Buffer.concat([entete, der]).toString('hex'), '/f');
  let retire = false;
  const retirer = () => {
    if (!retire) reg('delete', cle, '/f');
    retire = true;
  };
  t.after(retirer);
  return { env: {}, retirer };
}

// Stops the file's host (or the one a previous call started) and starts
// another with these settings; the file's host comes back after the test.
async function remplacerHote(t, env) {
  await stopHost(hote);
  if (!t.remplaces) {
    t.remplaces = [];
    t.after(async () => {
      for (const h of t.remplaces) await stopHost(h);
      hote = await startHost({ env: {
        TOVELISK_RELAIS_ANNUAIRE: services.annuaire.origine,
        TOVELISK_RELAIS_PAPPERS: services.pappers.origine,
        TOVELISK_RELAIS_SOCIETE: services.societe.origine,
        TOVELISK_RELAIS_DELAI: String(DELAI),
      } });
    });
  }
  for (const h of t.remplaces) await stopHost(h);
  const h = await startHost({ env: { TOVELISK_RELAIS_DELAI: String(DELAI), ...env } });
  t.remplaces.push(h);
  return h;
}
