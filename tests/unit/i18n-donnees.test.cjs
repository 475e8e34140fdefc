// The translation data: entries complete and consistent, every data file
// loaded by the page, rules that compile and refer to real groups.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');
const { scriptsDeLaCouche, WWW } = require('./i18n.cjs');

function chargerFichier(f) {
  const ctx = vm.createContext({});
  ctx.window = ctx;
  vm.runInContext(fs.readFileSync(path.join(WWW, f), 'utf8'), ctx, { filename: f });
  return ctx;
}
const fichiers = fs.readdirSync(path.join(WWW, 'i18n')).filter((f) => f.endsWith('.js')).map((f) => 'i18n/' + f);
const places = (s) => (s.match(/\{\}/g) || []).length;

test('the page loads every data file of the layer, before the engine', () => {
  const charges = scriptsDeLaCouche();
  assert.deepEqual([...charges].sort(), [...fichiers, 'i18n.js'].sort());
  assert.equal(charges[charges.length - 1], 'i18n.js');
});

test('dictionary entries: four translations, the same number slots, one definition', () => {
  const vus = new Map();
  const fautes = [];
  for (const f of fichiers) {
    const dict = chargerFichier(f).QV_DICT || {};
    for (const [fr, tr] of Object.entries(dict)) {
      if (vus.has(fr)) fautes.push(`${fr}: in ${vus.get(fr)} and ${f}`);
      vus.set(fr, f);
      if (fr !== fr.trim() && !/^, /.test(fr)) fautes.push(`${fr}: blank at an end`);
      if (!Array.isArray(tr) || tr.length !== 4 || tr.some((t) => typeof t !== 'string' || t.trim() === '')) {
        fautes.push(`${fr}: needs four non-empty translations`);
        continue;
      }
      tr.forEach((t, i) => {
        if (places(t) !== places(fr)) fautes.push(`${fr}: translation ${i} has ${places(t)} number slots, not ${places(fr)}`);
        if (/[«»]/.test(t) && i === 0) fautes.push(`${fr}: English uses “ ” rather than « »`);
      });
    }
  }
  assert.deepEqual(fautes, []);
  assert.ok(vus.size > 1000, `${vus.size} entries`);
});

test('rules compile, and their templates refer to groups that exist', () => {
  const { QV_RULES, QV_GLOSS, QV_UNITS } = chargerFichier('i18n/regles.js');
  for (const r of QV_RULES) {
    assert.equal(typeof r.re.exec, 'function');
    const groupes = new RegExp(r.re.source + '|').exec('').length - 1;
    assert.equal(r.t.length, 4, r.re.source);
    for (const t of r.t) {
      for (const m of t.matchAll(/\$(\d)/g)) assert.ok(+m[1] >= 1 && +m[1] <= groupes, `${r.re.source}: $${m[1]}`);
    }
    for (const g of [...(r.tr || []), ...(r.brut || [])]) assert.ok(g >= 1 && g <= groupes, `${r.re.source}: group ${g}`);
    assert.ok(r.re.source.startsWith('^') && r.re.source.endsWith('$'), `${r.re.source} must match a whole text`);
  }
  for (const [re, t] of QV_GLOSS) {
    assert.equal(typeof re.exec, 'function');
    assert.equal(t.length, 4);
  }
  assert.equal(QV_GLOSS.length, 40);
  assert.equal(QV_UNITS.length, 5);
});
