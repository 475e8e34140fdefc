// Loads the very engine files the page loads (build/www) into node.
const fs = require('node:fs');
const path = require('node:path');
const { spawnSync } = require('node:child_process');

const RACINE = path.resolve(__dirname, '../..');
// QV_BUILD names the build folder (each developer may have their own).
const BUILD = path.resolve(RACINE, process.env.QV_BUILD || 'build');
const WWW = path.join(BUILD, 'www');
const QV = path.join(BUILD, 'bin/qv');

let pret = null;
function moteur() {
  if (!pret) {
    const createEngine = require(path.join(WWW, 'engine.js'));
    const { envelopper } = require(path.join(WWW, 'app/calcul/moteur.js'));
    pret = createEngine({ wasmBinary: fs.readFileSync(path.join(WWW, 'engine.wasm')) }).then(envelopper);
  }
  return pret;
}

// The native engine's answer to the same call, as text.
function appelNatif(nom, texte) {
  const r = spawnSync(QV, ['call', nom, '-'], { input: texte, encoding: 'utf8' });
  if (r.status !== 0) throw new Error(`qv call ${nom}: ${r.stderr}`);
  return r.stdout.replace(/\n$/, '');
}

// Every golden fixture file under tests/golden, with its cases.
function fixtures() {
  const out = [];
  const walk = (d) => {
    for (const e of fs.readdirSync(d, { withFileTypes: true })) {
      const p = path.join(d, e.name);
      if (e.isDirectory()) walk(p);
      else if (e.name.endsWith('.json')) out.push({ fichier: path.relative(RACINE, p), ...JSON.parse(fs.readFileSync(p, 'utf8')) });
    }
  };
  walk(path.join(RACINE, 'tests/golden'));
  return out;
}

module.exports = { moteur, appelNatif, fixtures, RACINE, BUILD, WWW, QV };
