// The loopback server over real HTTP: host check, probe, patched page, file
// service, and requests that are malformed or try to leave the store.
import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { startHost, stopHost, requete, sonde, PORT } from '../browser/lib.mjs';
import { WWW, brut, statutBrut, fichiersStages } from './outils.mjs';

let hote;
test.before(async () => { hote = await startHost(); });
test.after(async () => { await stopHost(hote); });

const pageAttendue = () => {
  const index = fs.readFileSync(path.join(WWW, 'index.html'), 'latin1');
  return index.replace('<head>', '<head><script>window.QV_DESKTOP=1</script>');
};

test('only the two names of the loopback origin are answered, on every path', async () => {
  const refuses = ['localhost', '127.0.0.1', `evil.test:${PORT}`, `LOCALHOST:${PORT}`, `127.0.0.1:${PORT}.evil.test`,
    `localhost:${PORT} x`, `[::1]:${PORT}`, '127.0.0.1:80'];
  const chemins = ['/', '/index.html', '/__quilventaro', '/favicon.svg', '/api/pappers/v2/entreprise', '/absent'];
  for (const host of refuses) {
    for (const chemin of chemins) {
      const r = await requete(chemin, { host });
      assert.equal(r.status, 403, `${host} ${chemin}`);
      assert.equal(r.body.toString(), 'refusé\n');
      assert.equal(r.headers['content-type'], 'text/plain; charset=utf-8');
    }
  }
  for (const host of [`127.0.0.1:${PORT}`, `localhost:${PORT}`]) {
    assert.equal((await requete('/__quilventaro', { host })).status, 200, host);
  }
  // No Host at all, or two of them.
  assert.equal(statutBrut(await brut('GET /__quilventaro HTTP/1.0\r\n\r\n')), 403);
  assert.equal(statutBrut(await brut(`GET /__quilventaro HTTP/1.1\r\nHost: 127.0.0.1:${PORT}\r\nHost: evil.test\r\nConnection: close\r\n\r\n`)), 403);
});

test('the probe answers exactly "ok", and only on its own path', async () => {
  const r = await requete('/__quilventaro');
  assert.equal(r.status, 200);
  assert.equal(r.body.toString(), 'ok');
  assert.match(r.headers['content-type'], /^text\/plain/);
  assert.equal(r.headers['cache-control'], 'no-cache');
  assert.equal(r.headers['x-content-type-options'], 'nosniff');
  assert.equal((await requete('/__quilventaro?x=1')).body.toString(), 'ok');
  assert.equal((await requete('/__quilventaro', { method: 'POST' })).body.toString(), 'ok');
  assert.equal((await requete('/__quilventaro/')).status, 404);
  assert.equal((await requete('/__quilventaro', { headers: { Range: 'bytes=0-0' } })).body.toString(), 'ok');
});

test('"/" and "/index.html" serve the page with the desktop marker after its first <head> only', async () => {
  const attendue = pageAttendue();
  assert.equal(attendue.split('window.QV_DESKTOP=1').length, 2);
  for (const [chemin, method] of [['/', 'GET'], ['/index.html', 'GET'], ['/index.html?lang=de', 'GET'], ['/', 'POST'], ['/index.html', 'DELETE']]) {
    const r = await requete(chemin, { method });
    assert.equal(r.status, 200, `${method} ${chemin}`);
    assert.equal(r.headers['content-type'], 'text/html; charset=utf-8');
    assert.equal(r.headers['cache-control'], 'no-cache');
    assert.equal(r.headers['x-content-type-options'], 'nosniff');
    assert.equal(r.body.toString('latin1'), attendue, `${method} ${chemin}`);
  }
  // The page is always whole, and never compressed.
  const r = await requete('/', { headers: { Range: 'bytes=0-9', 'Accept-Encoding': 'gzip, br' } });
  assert.equal(r.status, 200);
  assert.equal(r.headers['content-encoding'], undefined);
  assert.equal(r.body.toString('latin1'), attendue);
  const tete = await requete('/', { method: 'HEAD' });
  assert.equal(tete.status, 200);
  assert.equal(Number(tete.headers['content-length']), Buffer.byteLength(attendue, 'latin1'));
  assert.equal(tete.body.length, 0);
});

test('every staged file is served from the executable with its exact bytes and type', async () => {
  const types = { '.html': 'text/html; charset=utf-8', '.css': 'text/css; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
    '.svg': 'image/svg+xml', '.png': 'image/png', '.woff2': 'font/woff2', '.wasm': 'application/wasm', '.json': 'application/json' };
  const fichiers = fichiersStages().filter((f) => f !== 'index.html');
  assert.ok(fichiers.length > 10);
  for (const f of fichiers) {
    const r = await requete('/' + f.split('/').map(encodeURIComponent).join('/'));
    assert.equal(r.status, 200, f);
    assert.ok(r.body.equals(fs.readFileSync(path.join(WWW, f))), `bytes of ${f}`);
    const type = types[path.extname(f)];
    if (type) assert.equal(r.headers['content-type'], type, f);
    assert.equal(r.headers['last-modified'], undefined);
    assert.equal(r.headers['cache-control'], 'no-cache');
  }
  // The images the window and the page name are all there.
  for (const f of ['tovelisk-embleme.svg', 'tovelisk-embleme-blanc.svg', 'favicon.svg', 'favicon-32.png', 'favicon-48.png',
    'apple-touch-icon.png', 'icone.png', 'polices.css', 'three.min.js', 'jspdf.umd.min.js', 'engine.wasm']) {
    assert.ok(fichiers.includes(f), `${f} is staged`);
  }
});

test('paths are cleaned by redirects, folders get their slash, missing files 404', async () => {
  const cas = [
    // path, status, Location
    ['/absent.js', 404],
    ['/polices/absent.woff2', 404],
    ['/polices', 301, '/polices/'],
    ['/polices?v=1', 301, '/polices/?v=1'],
    ['/polices/', 404],
    ['/favicon.svg/', 301, '/favicon.svg'],
    ['//favicon.svg', 301, '/favicon.svg'],
    ['/./favicon.svg?v=2', 301, '/favicon.svg?v=2'],
    ['/polices/../favicon.svg', 301, '/favicon.svg'],
    ['/polices/./../../../favicon.svg', 301, '/favicon.svg'],
    ['//index.html', 301, '/'],
    ['/app/../index.html', 301, '/'],
    ['/app', 301, '/app/'],
    ['/%2e%2e/favicon.svg', 301, '/favicon.svg'],
    ['/favicon.svg?v=3', 200],
    ['/fav%69con.svg', 200],
  ];
  for (const [chemin, status, location] of cas) {
    const r = await requete(chemin);
    assert.equal(r.status, status, chemin);
    if (location) assert.equal(r.headers.location, location, chemin);
  }
});

test('embedded files answer byte ranges and HEAD as a file server does', async () => {
  const octets = fs.readFileSync(path.join(WWW, 'three.min.js'));
  const r = await requete('/three.min.js', { headers: { Range: 'bytes=10-19' } });
  assert.equal(r.status, 206);
  assert.equal(r.headers['content-range'], `bytes 10-19/${octets.length}`);
  assert.ok(r.body.equals(octets.subarray(10, 20)));
  const fin = await requete('/three.min.js', { headers: { Range: 'bytes=-5' } });
  assert.ok(fin.body.equals(octets.subarray(octets.length - 5)));
  // Ranges are bounded by the file: past its end nothing can be sent, a last byte
  // beyond it is the file's last byte.
  const hors = await requete('/three.min.js', { headers: { Range: `bytes=${octets.length + 10}-` } });
  assert.equal(hors.status, 416);
  assert.equal(hors.headers['content-range'], `bytes */${octets.length}`);
  const longue = await requete('/three.min.js', { headers: { Range: `bytes=${octets.length - 3}-${octets.length + 1000}` } });
  assert.equal(longue.status, 206);
  assert.ok(longue.body.equals(octets.subarray(octets.length - 3)));
  const plusieurs = await requete('/three.min.js', { headers: { Range: 'bytes=0-1,5-6' } });
  assert.equal(plusieurs.status, 206);
  assert.match(plusieurs.headers['content-type'], /^multipart\/byteranges/);
  const tete = await requete('/three.min.js', { method: 'HEAD' });
  assert.equal(tete.status, 200);
  assert.equal(Number(tete.headers['content-length']), octets.length);
  assert.equal(tete.body.length, 0);
});

test('malformed requests and attempts to leave the store never crash the host nor reveal a file', async () => {
  const h = `Host: 127.0.0.1:${PORT}\r\nConnection: close\r\n`;
  const cas = [
    `GET /../../../../etc/passwd HTTP/1.1\r\n${h}\r\n`,
    `GET /%2e%2e/%2e%2e/%2e%2e/etc/passwd HTTP/1.1\r\n${h}\r\n`,
    `GET /..%2f..%2f..%2fetc%2fpasswd HTTP/1.1\r\n${h}\r\n`,
    `GET /polices/../../../../etc/passwd HTTP/1.1\r\n${h}\r\n`,
    `GET //etc/passwd HTTP/1.1\r\n${h}\r\n`,
    `GET /..\\..\\..\\etc\\passwd HTTP/1.1\r\n${h}\r\n`,
    `GET /%5c..%5c..%5cetc%5cpasswd HTTP/1.1\r\n${h}\r\n`,
    `GET /proc/self/environ HTTP/1.1\r\n${h}\r\n`,
    `GET file:///etc/passwd HTTP/1.1\r\n${h}\r\n`,
    `GET http://127.0.0.1:${PORT}/../../etc/passwd HTTP/1.1\r\n${h}\r\n`,
    `GET /favicon.svg%00.png HTTP/1.1\r\n${h}\r\n`,
    `GET /%00 HTTP/1.1\r\n${h}\r\n`,
    `GET /%ff%fe%00%01 HTTP/1.1\r\n${h}\r\n`,
    `GET /%zz HTTP/1.1\r\n${h}\r\n`,
    `GET /polices%0d%0aSet-Cookie:%20x=1 HTTP/1.1\r\n${h}\r\n`,
    `GET /./polices%0d%0aX:%20y/ HTTP/1.1\r\n${h}\r\n`,
    `GET /${'a/'.repeat(3000)} HTTP/1.1\r\n${h}\r\n`,
    `GET /${'x'.repeat(100000)} HTTP/1.1\r\n${h}\r\n`,
    `GET / HTTP/1.1\r\n${h}X-Long: ${'y'.repeat(100000)}\r\n\r\n`,
    `GET / HTTP/1.1\r\n${h}${'X-A: b\r\n'.repeat(5000)}\r\n`,
    `GET / HTTP/9.9\r\n${h}\r\n`,
    `BREW /pot HTTP/1.1\r\n${h}\r\n`,
    'GET\r\n\r\n',
    '\x00\x01\x02\x03\r\n\r\n',
    `GET /three.min.js HTTP/1.1\r\n${h}Range: bytes=abc\r\n\r\n`,
    `GET /three.min.js HTTP/1.1\r\n${h}Range: bytes=5-1,0-0,1-1,2-2\r\n\r\n`,
    `GET /three.min.js HTTP/1.1\r\n${h}Range: bytes=0-0,${'1-1,'.repeat(2000)}2-2\r\n\r\n`,
    `POST / HTTP/1.1\r\n${h}Content-Length: 1000000000\r\n\r\npartial`,
    `POST / HTTP/1.1\r\n${h}Transfer-Encoding: chunked\r\n\r\nzz\r\n`,
    `GET / HTTP/1.1\r\n${h}Content-Length: -5\r\n\r\n`,
    `GET /__quilventaro HTTP/1.1\r\n${h}\r\nGET /../etc/passwd HTTP/1.1\r\n${h}\r\n`,
    `GET / HTTP/1.1\r\n${h}`,
  ];
  for (const octets of cas) {
    const reponse = await brut(octets, { delai: 1500 });
    assert.doesNotMatch(reponse, /root:x?:0:0|PATH=/, octets.slice(0, 60));
    const s = statutBrut(reponse);
    assert.ok(s === 0 || [200, 206, 301, 400, 403, 404, 413, 414, 416, 431].includes(s), `${s} for ${JSON.stringify(octets.slice(0, 60))}`);
    assert.doesNotMatch(reponse, /\r\nSet-Cookie:|\r\nX: y/i);
    assert.ok(await sonde(), `host alive after ${JSON.stringify(octets.slice(0, 60))}`);
  }
  // A request that sends a body never leaves it to be read as the next request.
  const deux = await brut(`POST /__quilventaro HTTP/1.1\r\n${h}Content-Length: 39\r\n\r\nGET /favicon.svg HTTP/1.1\r\n${h}\r\n`);
  assert.equal(deux.match(/HTTP\/1\.1 /g).length, 1);
});

test('random bytes on the socket never stop the server', async () => {
  let s = 7;
  const alea = () => ((s = (s * 1103515245 + 12345) % 2147483648) / 2147483648);
  for (let i = 0; i < 60; i++) {
    const n = 1 + Math.floor(alea() * 400);
    const octets = Buffer.alloc(n);
    for (let k = 0; k < n; k++) octets[k] = Math.floor(alea() * 256);
    const debut = i % 2 ? Buffer.from('GET /') : Buffer.alloc(0);
    await brut(Buffer.concat([debut, octets, Buffer.from('\r\n\r\n')]), { delai: 100 });
  }
  assert.ok(await sonde());
  assert.equal((await requete('/favicon.svg')).status, 200);
});
