// The translation layer in the real page: nodes added or changed after load
// are translated, data-notr elements never are, and the language selector
// reloads the page in the language chosen.
import test from 'node:test';
import assert from 'node:assert/strict';

import { startHost, stopHost, launchBrowser, moteurPret, ORIGINE } from './lib.mjs';

let hote;
let nav;
test.before(async () => {
  hote = await startHost();
  nav = await launchBrowser();
});
test.after(async () => {
  if (nav) await nav.close();
  await stopHost(hote);
});

async function ouvrir(adresse) {
  const page = await nav.newPage();
  page.erreursPage = [];
  page.on('pageerror', (e) => page.erreursPage.push(String(e)));
  await page.goto(adresse);
  await moteurPret(page);
  return page;
}
// Lets the observer run (its records come in a microtask) and returns fn's value.
const apres = (page, fn, arg) => page.evaluate(async ({ src, arg }) => {
  await new Promise((r) => setTimeout(r, 0));
  return (0, eval)(src)(arg);
}, { src: String(fn), arg });

test('nodes added or changed after load are translated; data-notr is left alone', async () => {
  const page = await ouvrir(`${ORIGINE}/?lang=en`);
  assert.equal(await page.evaluate(() => document.documentElement.lang), 'en');
  assert.notEqual(await page.title(), 'Tovelisk · métré et devis membrane PVC armé');

  await page.evaluate(() => {
    const z = document.createElement('div');
    z.id = 'essai';
    z.innerHTML = '<p id="a">Renseignez les dimensions du bassin.</p>'
      + '<p id="b" data-notr><span id="b1">Blanc</span></p>'
      + '<input id="c" placeholder="Désignation" title="Supprimer la ligne">'
      + '<span id="d" data-notr title="Supprimer la ligne">Fond</span>';
    document.body.appendChild(z);
  });
  assert.deepEqual(await apres(page, () => ({
    a: document.getElementById('a').textContent,
    b: document.getElementById('b1').textContent,
    c: [document.getElementById('c').placeholder, document.getElementById('c').title],
    d: [document.getElementById('d').textContent, document.getElementById('d').title],
  })), { a: 'Enter the pool dimensions.', b: 'Blanc', c: ['Description', 'Delete the line'], d: ['Fond', 'Supprimer la ligne'] });

  // Changes after the first translation: text, a new text node, an attribute.
  await page.evaluate(() => {
    document.getElementById('a').firstChild.nodeValue = 'Murs et fond';
    document.getElementById('b1').textContent = 'Gris clair';
    document.getElementById('c').setAttribute('placeholder', 'code article');
    document.getElementById('essai').append('Périmètre');
  });
  assert.deepEqual(await apres(page, () => [
    document.getElementById('a').textContent,
    document.getElementById('b1').textContent,
    document.getElementById('c').placeholder,
    document.getElementById('essai').lastChild.nodeValue,
  ]), ['Walls and floor', 'Gris clair', 'item code', 'Perimeter']);

  // Writing back the same translated value does not translate it again.
  const valeur = await page.evaluate(() => {
    const p = document.getElementById('a');
    p.firstChild.nodeValue = p.firstChild.nodeValue;
    return p.textContent;
  });
  assert.equal(valeur, 'Walls and floor');
  assert.deepEqual(page.erreursPage, []);
  await page.close();
});

test('each walk follows what the application rewrote; excluded content stays as it is', async () => {
  const page = await ouvrir(`${ORIGINE}/?lang=en`);
  const etats = await page.evaluate(() => {
    const z = document.createElement('div');
    z.innerHTML = '<p id="a">Murs et fond</p>'
      + '<div data-notr><span id="n1">Blanc</span><div><b id="n2">Fond</b></div></div>'
      + '<textarea id="t" placeholder="Désignation">Fond</textarea>'
      + '<table><tbody><tr><td id="c">Périmètre</td><td id="d" title="Supprimer la ligne"> 12,50 </td></tr></tbody></table>';
    const $ = (id) => z.querySelector('#' + id);
    const lire = () => [$('a').textContent, $('n1').textContent, $('n2').textContent, $('t').value, $('t').placeholder,
      $('c').textContent, $('d').textContent, $('d').title];
    const etats = [];
    const walk = () => { window.QV_I18N.parcourir(z); etats.push(lire()); };
    walk();
    walk();
    // Rewritten after translation: another French text, then the first one
    // again, then the translation itself written back.
    $('a').firstChild.nodeValue = 'Périmètre';
    $('d').title = 'Fond';
    $('n1').firstChild.nodeValue = 'Gris';
    walk();
    $('a').firstChild.nodeValue = 'Murs et fond';
    $('d').title = 'Supprimer la ligne';
    walk();
    $('a').firstChild.nodeValue = 'Walls and floor';
    walk();
    return etats;
  });
  const premier = ['Walls and floor', 'Blanc', 'Fond', 'Fond', 'Description', 'Perimeter', ' 12,50 ', 'Delete the line'];
  assert.deepEqual(etats, [
    premier,
    premier,
    ['Perimeter', 'Gris', 'Fond', 'Fond', 'Description', 'Perimeter', ' 12,50 ', 'Floor'],
    ['Walls and floor', 'Gris', 'Fond', 'Fond', 'Description', 'Perimeter', ' 12,50 ', 'Delete the line'],
    ['Walls and floor', 'Gris', 'Fond', 'Fond', 'Description', 'Perimeter', ' 12,50 ', 'Delete the line'],
  ]);

  // A table body refilled at once, as the quote is after a recomputation: the
  // observer translates the rows, not their data-notr cells, and follows the
  // next refill.
  await page.evaluate(() => {
    const t = document.createElement('table');
    t.innerHTML = '<tbody id="corps"><tr><td>Fond</td></tr></tbody>';
    document.body.appendChild(t);
  });
  const remplir = (lignes) => page.evaluate((lignes) => {
    const corps = document.getElementById('corps');
    corps.replaceChildren(...lignes.map(([lib, client]) => {
      const tr = document.createElement('tr');
      tr.innerHTML = '<td title="Supprimer la ligne"></td><td data-notr></td>';
      tr.cells[0].textContent = lib;
      tr.cells[1].textContent = client;
      return tr;
    }));
  }, lignes);
  const lire = () => apres(page, () => [...document.getElementById('corps').rows]
    .map((tr) => [tr.cells[0].textContent, tr.cells[0].title, tr.cells[1].textContent]));
  await remplir([['Murs', 'Blanc'], ['Fond', 'Fond'], ['Périmètre', 'Murs']]);
  assert.deepEqual(await lire(), [['Walls', 'Delete the line', 'Blanc'], ['Floor', 'Delete the line', 'Fond'],
    ['Perimeter', 'Delete the line', 'Murs']]);
  await remplir([['Fond', 'Gris'], ['Murs', 'Fond']]);
  assert.deepEqual(await lire(), [['Floor', 'Delete the line', 'Gris'], ['Walls', 'Delete the line', 'Fond']]);
  assert.deepEqual(page.erreursPage, []);
  await page.close();
});

test('the header selector shows the language with its flag and reloads in the one chosen', async () => {
  const page = await ouvrir(`${ORIGINE}/?lang=it`);
  const etat = await page.evaluate(() => {
    const s = document.querySelector('select.langsel');
    const img = s.previousElementSibling;
    return { valeur: s.value, options: [...s.options].map((o) => o.value + ' ' + o.textContent), drapeau: img.getAttribute('data-lang'),
      stockee: localStorage.getItem('quilventaro-lang') };
  });
  assert.deepEqual(etat, { valeur: 'it', drapeau: 'it', stockee: 'it',
    options: ['fr Français', 'en English', 'de Deutsch', 'es Español', 'it Italiano'] });

  await Promise.all([page.waitForNavigation(), page.selectOption('select.langsel', 'de')]);
  await moteurPret(page);
  assert.equal(new URL(page.url()).searchParams.get('lang'), 'de');
  assert.deepEqual(await page.evaluate(() => [window.QV_LANG, window.QV_LOC, localStorage.getItem('quilventaro-lang'),
    document.querySelector('img.langsel-drapeau').getAttribute('data-lang')]), ['de', 'de-DE', 'de', 'de']);

  // Without the parameter the stored language is kept.
  await page.goto(`${ORIGINE}/`);
  assert.equal(await page.evaluate(() => window.QV_LANG), 'de');
  assert.deepEqual(page.erreursPage, []);
  await page.close();
});
