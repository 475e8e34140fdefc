// Loads the translation layer the way the page does (its data files, then
// the engine) into a fresh context with a minimal window stand-in, so that
// QV_T can be tested without a browser.
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');

const WWW = path.join(__dirname, '..', '..', 'www');

// The scripts of the layer, in the order index.html loads them.
function scriptsDeLaCouche() {
  const html = fs.readFileSync(path.join(WWW, 'index.html'), 'utf8');
  const srcs = [...html.matchAll(/<script[^>]*\bsrc="([^"]+)"/g)].map((m) => m[1]);
  const liste = srcs.filter((s) => s === 'i18n.js' || s.startsWith('i18n/'));
  if (!liste.includes('i18n.js')) throw new Error('index.html does not load i18n.js');
  return liste;
}

// options: lang (address parameter), stockee (stored language), langues
// (browser's preferred languages), harvest (a Set to collect texts).
function charger(options = {}) {
  const stock = new Map();
  if (options.stockee !== undefined) stock.set('quilventaro-lang', options.stockee);
  const fenetre = {
    location: { search: options.lang === undefined ? '' : '?lang=' + options.lang, href: 'http://127.0.0.1/' },
    localStorage: {
      getItem: (k) => (stock.has(k) ? stock.get(k) : null),
      setItem: (k, v) => stock.set(k, String(v)),
    },
    navigator: { languages: options.langues || ['fr-FR'], language: (options.langues || ['fr-FR'])[0] },
  };
  if (options.harvest) fenetre.__harvest = options.harvest;
  fenetre.window = fenetre;
  const ctx = vm.createContext(fenetre);
  for (const s of scriptsDeLaCouche()) {
    vm.runInContext(fs.readFileSync(path.join(WWW, s), 'utf8'), ctx, { filename: s });
  }
  return { fenetre, stock, QV_T: fenetre.QV_T, i18n: fenetre.QV_I18N };
}

module.exports = { charger, scriptsDeLaCouche, WWW };
