// The calculator in the other languages, as a person reads it on the page
// served by the host: components that write their own texts (the supply-mode
// buttons of the quote card), the membrane detail under the net surface, the
// range note, the header's language selector; and what the user typed (a free
// surface's name) shown as typed, never translated.
import test from 'node:test';
import assert from 'node:assert/strict';

import { banc, feuille, ORIGINE } from './ecran-outils.mjs';

const b = banc();
test.before(b.demarrer);
test.after(b.arreter);

const LANGUES = {
  en: { zone: 'Walls and floor', murs: 'Walls', fond: 'Floor', note: 'Smooth membrane, 1.5 mm. Rolls of 1.65 or 2.05 × 25 m.' },
  de: { zone: 'Wände und Boden', murs: 'Wände', fond: 'Boden', note: 'Glatte Folie, 1,5 mm. Rollen zu 1,65 oder 2,05 × 25 m.' },
  es: { zone: 'Paredes y fondo', murs: 'Paredes', fond: 'Fondo', note: 'Membrana lisa, 1,5 mm. Rollos de 1,65 o 2,05 × 25 m.' },
  it: { zone: 'Pareti e fondo', murs: 'Pareti', fond: 'Fondo', note: 'Membrana liscia, 1,5 mm. Rotoli da 1,65 o 2,05 × 25 m.' },
};
const MODES_FR = ['Fourniture au m² consommé', 'Fourniture au rouleau entier', 'Fourniture au m² réellement posé'];

// Relative luminance contrast of two CSS colours "rgb(a)(r, g, b[, a])".
function contraste(a, b) {
  const lum = (c) => {
    const [r, g, bl] = c.match(/[\d.]+/g).slice(0, 3).map((v) => {
      const s = Number(v) / 255;
      return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * bl;
  };
  const [h, l] = [lum(a), lum(b)].sort((x, y) => y - x);
  return (h + 0.05) / (l + 0.05);
}

for (const [lang, attendu] of Object.entries(LANGUES)) {
  test(`${lang}: supply modes, membrane detail and range note in the language`, async () => {
    const p = await b.page({ url: `${ORIGINE}/?lang=${lang}` });
    await p.evaluate(() => {
      const pr = window.__ecran.projet();
      Object.assign(pr, { fab: 'cgt', gamme: 'aquacolor', coloris: 'White', laize: '2.05', fondMeme: true });
      pr.opts.fournir = true;
      window.__ecran.rafraichir();
    });
    // The quote card's three buttons say what the supply-mode card says.
    const modes = await p.evaluate(() => ['#membSeg', '#m2PoseChoix'].map((s) =>
      [...document.querySelectorAll(`${s} [data-memb]`)].map((x) => x.textContent)));
    assert.deepEqual(modes[0], modes[1]);
    assert.equal(modes[0].filter((t) => t && !MODES_FR.includes(t)).length, 3, JSON.stringify(modes[0]));

    // Zone label translated with ": ", range and colour as the catalogue writes them.
    const net = async () => (await p.textContent('#dNet')).replace(/\u00a0/g, ' ');
    const dNet = await net();
    assert.ok(dNet.startsWith(`${attendu.zone}: CGT Alkor Aquacolor White `), dNet);
    assert.ok(!/ : |Murs|réf\./.test(dNet), dNet);
    await p.evaluate(() => {
      Object.assign(window.__ecran.projet(), { fondMeme: false, fGamme: 'aquacolor', fColoris: 'Sand', fLaize: '1.65' });
      window.__ecran.rafraichir();
    });
    const deux = await net();
    assert.ok(deux.startsWith(`${attendu.murs}: CGT Alkor Aquacolor White `) && deux.includes(` · ${attendu.fond}: CGT Alkor Aquacolor Sand `), deux);

    assert.ok((await p.textContent('#noteMemb')).includes(attendu.note), await p.textContent('#noteMemb'));
    assert.deepEqual(p.erreursPage, []);
    await p.close();
  });
}

test('the header\'s language selector reads dark on light', async () => {
  const p = await b.page();
  const c = await p.evaluate(() => {
    const s = document.querySelector('.qv-tete select.langsel');
    let fond = getComputedStyle(s).backgroundColor;
    for (let e = s.parentElement; e && /rgba\(.*, 0\)$|transparent/.test(fond); e = e.parentElement) fond = getComputedStyle(e).backgroundColor;
    return { texte: getComputedStyle(s).color, fond };
  });
  assert.ok(contraste(c.texte, c.fond) >= 4.5, JSON.stringify(c));
  await p.close();
});

// A name the dictionary knows ("Fond" is "Floor") stays as typed in the sheet;
// without a name the line is the system's "Surface libre", translated.
test('a free surface\'s name is shown as typed in every language', async () => {
  const p = await b.page({ url: `${ORIGINE}/?lang=en` });
  await p.evaluate(() => {
    const pr = window.__ecran.projet();
    pr.items = [{ type: 'libre', nom: 'Fond', m2: 2 }, { type: 'libre', nom: 'Marche', m2: 1 }, { type: 'libre', nom: '', m2: 1 }];
    window.__ecran.rafraichir();
  });
  assert.equal(await p.evaluate(() => window.QV_T('Fond')), 'Floor');
  const toutes = await p.evaluate(() => [...document.querySelectorAll('#corpsLignes tr')].map((tr) => tr.cells[0].firstElementChild?.textContent || ''));
  // The surface lines, up to their total.
  const lignes = toutes.slice(0, toutes.indexOf('Net developed area'));
  for (const nom of ['Fond', 'Marche', 'Custom surface']) assert.ok(lignes.includes(nom), `${nom} in ${JSON.stringify(lignes)}`);
  // The pool's own floor line is the system's "Fond": that one is translated.
  assert.equal(lignes.filter((l) => l === 'Floor').length, 1, JSON.stringify(toutes));
  assert.ok((await feuille(p)).includes('Fond'));
  assert.deepEqual(p.erreursPage, []);
  await p.close();
});
