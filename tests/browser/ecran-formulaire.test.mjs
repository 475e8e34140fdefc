// The calculator form in a real browser against the real host: each scenario
// is what a user does, and checks what the user then sees and what is stored.
import test from 'node:test';
import assert from 'node:assert/strict';

import { banc, projet, stocke, feuille, visible, taper, calcul, recommencer, pret, texteEcran } from './ecran-outils.mjs';

const b = banc();
test.before(b.demarrer);
test.after(b.arreter);

const cliquer = (p, sel) => p.click(sel);
const valeur = (p, sel) => p.$eval(sel, (el) => el.value);

const SCENARIOS = [
  {
    nom: 'round pool: the diameter replaces length and width, the stored shape is "rond"',
    faire: (p) => cliquer(p, '#shapeSeg [data-shape="rond"]'),
    verifier: async (p) => {
      assert.equal(await visible(p, '[data-k="D"]'), true);
      assert.equal(await visible(p, '[data-k="L"]'), false);
      assert.equal(await p.getAttribute('#shapeSeg [data-shape="rond"]', 'aria-pressed'), 'true');
      assert.equal(await visible(p, '#btnLibre'), false, 'the free-shape button stays hidden');
      assert.equal((await stocke(p)).shape, 'rond');
    },
  },
  {
    nom: 'diamond floor: stores "zones" with the diamond, shows its fields; flat floor clears it',
    faire: async (p) => {
      await cliquer(p, '#fondSeg [data-fond="diamant"]');
      const s = await stocke(p);
      assert.equal(s.fond, 'zones');
      assert.equal(s.diamant, true);
      assert.equal(await visible(p, '[data-k="dL"]'), true);
      assert.equal(await p.getAttribute('#fondSeg [data-fond="diamant"]', 'aria-pressed'), 'true');
      assert.equal(await p.getAttribute('#fondSeg [data-fond="zones"]', 'aria-pressed'), 'false');
      await cliquer(p, '#fondSeg [data-fond="plat"]');
    },
    verifier: async (p) => {
      const s = await stocke(p);
      assert.equal(s.fond, 'plat');
      assert.equal(s.diamant, false);
      assert.equal(await visible(p, '[data-k="h2"]'), false);
      assert.match(await p.innerText('#carteFond'), /Hauteur de paroi/);
      assert.equal(await visible(p, '[data-k="dL"]'), false);
    },
  },
  {
    nom: 'rounded corners from a zero radius: the radius becomes 0.15 and its field appears',
    faire: async (p) => {
      await p.selectOption('[data-k="angles"]', 'pan');
      await taper(p, '[data-k="r"]', '0,3');
      await p.selectOption('[data-k="angles"]', 'arrondi');
      assert.equal((await stocke(p)).r, '0,3', 'a radius above 0 stays');
      await taper(p, '[data-k="r"]', '0');
      // Both changes in one task, so the radius field still has the focus the
      // browser takes from a hidden field only later: the worst case, always.
      const cache = await p.evaluate(() => {
        const angles = document.querySelector('[data-k="angles"]');
        const choisir = (v) => {
          angles.value = v;
          angles.dispatchEvent(new Event('change', { bubbles: true }));
        };
        choisir('vif');
        const r = document.querySelector('[data-k="r"]');
        const etat = { focalise: r === document.activeElement, cache: !!r.closest('[hidden]') };
        choisir('arrondi');
        return etat;
      });
      assert.deepEqual(cache, { focalise: true, cache: true }, 'sharp corners hide the radius');
    },
    verifier: async (p) => {
      assert.equal(await visible(p, '[data-k="r"]'), true);
      assert.equal(Number((await stocke(p)).r), 0.15);
      assert.equal(await valeur(p, '[data-k="r"]'), '0,15');
    },
  },
  {
    nom: 'length typed with a comma or a point reads the same; what was typed stays',
    faire: async (p) => {
      const nets = [];
      for (const t of ['8,50', '8.50']) {
        await taper(p, '[data-k="L"]', t);
        nets.push((await calcul(p)).net);
        assert.equal((await stocke(p)).L, t);
      }
      assert.equal(nets[0], nets[1]);
    },
    verifier: async (p) => {
      assert.equal(await valeur(p, '[data-k="L"]'), '8.50');
    },
  },
  {
    nom: 'manufacturer Elbe: its first range and colour, matched anti-slip, roll of 25 m',
    faire: (p) => p.selectOption('#fabSel', 'elbe'),
    verifier: async (p) => {
      const s = await stocke(p);
      assert.equal(s.fab, 'elbe');
      assert.equal(s.gamme, 'elbclassic');
      assert.equal(s.fGamme, 'elbclassic');
      assert.equal(s.coloris, 'Sable 153');
      assert.equal(s.adColoris, 'auto');
      assert.equal(Number(s.rouleau), 25);
      assert.equal(await valeur(p, '#selColoris'), 'Sable 153');
      assert.equal(await visible(p, '#blocMix'), false, 'Mix&Match is for CGT Alkor only');
      assert.match(await p.innerText('#dNet'), /ELBE Classic Sable 153/);
    },
  },
  {
    nom: 'floor in another membrane: the floor block, its own roll length and the walls\' label',
    faire: async (p) => {
      await p.uncheck('[data-k="fondMeme"]');
      await p.selectOption('#selFGamme', 'aquasense');
    },
    verifier: async (p) => {
      assert.equal(await visible(p, '#blocFond'), true);
      assert.equal(await visible(p, '#champRouleauF'), true);
      assert.equal(await p.innerText('#libRouleau'), 'Longueur des rouleaux des murs');
      const s = await stocke(p);
      assert.equal(s.fondMeme, false);
      assert.equal(s.fGamme, 'aquasense');
      assert.equal(s.fColoris, 'Granit Gold', 'a colour the range lacks becomes its first colour');
      const zones = (await calcul(p)).rollsInfo.map((z) => z.zone);
      assert.deepEqual(zones, ['Murs', 'Fond']);
    },
  },
  {
    nom: 'floor width override: only the width other than the walls\' is offered',
    faire: (p) => p.selectOption('#selLzFond', '2.05'),
    verifier: async (p) => {
      const opts = await p.$$eval('#selLzFond option', (os) => os.map((o) => [o.value, o.disabled]));
      assert.deepEqual(opts, [['', false], ['1.65', true], ['2.05', false]]);
      assert.equal((await stocke(p)).lzFond, '2.05');
      assert.equal(await p.innerText('#libLaize'), 'Laize des murs');
    },
  },
  {
    nom: 'Mix&Match pair: walls in Signature, floor in Aquasense, the list back to its first option',
    faire: (p) => p.selectOption('#mixSel', '0'),
    verifier: async (p) => {
      const s = await stocke(p);
      assert.deepEqual([s.gamme, s.coloris, s.fondMeme, s.fGamme, s.fColoris], ['signature', 'Fidji Green', false, 'aquasense', 'Granit Green']);
      assert.equal(await valeur(p, '#mixSel'), '');
      assert.equal(await visible(p, '#blocFond'), true);
    },
  },
  {
    nom: 'new client: two clicks empty the card, bring VAT back to 20 and clear the order of the last job',
    avant: [async (p) => {
      await p.evaluate(() => {
        const pr = window.__ecran.projet();
        Object.assign(pr, { tva: '10', cmd: { f: 'four1', liv: 'chantier', q: { 'four1|x': '3' }, off: { 'four1|y': true }, date: '2026-05-04', note: 'appeler', num: 'C-7' } });
        window.__ecran.rafraichir();
      });
      await taper(p, '[data-c="nom"]', 'Élodie & Fils');
    }],
    faire: async (p) => {
      await cliquer(p, '#btnNouveauClient');
      assert.equal((await stocke(p)).client.nom, 'Élodie & Fils', 'one click changes nothing');
      await cliquer(p, '#btnNouveauClient');
    },
    verifier: async (p) => {
      const s = await stocke(p);
      assert.equal(s.client.nom, '');
      assert.equal(s.tva, '20');
      assert.deepEqual(s.cmd, { f: 'four1', liv: 'chantier', q: {}, off: {}, date: '', note: '', num: '' });
      assert.equal(await valeur(p, '[data-c="nom"]'), '');
      assert.equal(await valeur(p, '#tvaSel'), '20');
    },
  },
  {
    nom: 'diamond record stored without a total depth: it loads as deep-end height + diamond depth',
    avant: [async (p) => {
      await p.evaluate(() => {
        const cle = typeof window.QVT_CLE === 'function' ? window.QVT_CLE('quilventaro-v1') : 'quilventaro-v1';
        localStorage.setItem(cle, JSON.stringify({ shape: 'rect', fond: 'zones', diamant: true, h2: '1,9', dD: 0.354 }));
      });
      await p.reload({ timeout: 60000 });
      await pret(p);
    }],
    faire: async () => {},
    verifier: async (p) => {
      assert.equal(await valeur(p, '[data-k="dT"]'), '2,25');
      const s = await stocke(p);
      assert.deepEqual([s.dT, s.dD], [2.25, 0.35]);
      await taper(p, '[data-k="h2"]', '2');
      assert.equal((await stocke(p)).dD, 0.25, 'the typed deep end moves the diamond under the total depth');
    },
  },
  {
    nom: 'professional client: pro fields, required site address, reverse charge offered',
    faire: (p) => cliquer(p, '#clientSeg [data-ctype="pro"]'),
    verifier: async (p) => {
      assert.equal((await stocke(p)).ctype, 'pro');
      assert.equal(await visible(p, '[data-o="goul"]'), true);
      assert.equal(await visible(p, '[data-c="raisonSociale"]'), true);
      assert.equal(await p.$eval('#clientChantier', (el) => el.required), true);
      assert.equal(await p.$eval('#tvaSel option[value="auto"]', (o) => o.disabled), false);
      await p.selectOption('#tvaSel', 'auto');
      const s = await stocke(p);
      assert.equal(s.tva, '0');
      assert.equal(s.client.regimeTva, 'autoliquidation');
      assert.equal(await visible(p, '[data-c="siret"]'), true);
    },
  },
  {
    nom: 'VAT: a typed rate keeps "Autre taux…" and is stored as a number text',
    faire: async (p) => {
      await p.selectOption('#tvaSel', 'x');
      await taper(p, '#tvaTaux', '8,5');
    },
    verifier: async (p) => {
      assert.equal((await stocke(p)).tva, '8.5');
      assert.equal(await valeur(p, '#tvaSel'), 'x');
      assert.match(await p.innerText('#kTTC'), /TVA 8,5 %/);
      await p.selectOption('#tvaSel', '10');
      assert.equal((await stocke(p)).tva, '10');
      assert.equal(await visible(p, '#champTauxTva'), false);
    },
  },
  {
    nom: 'laying mode "tendue": turn-up 10 cm and floor overhang 3 cm',
    faire: (p) => p.selectOption('[data-k="pose"]', 'tendue'),
    verifier: async (p) => {
      const s = await stocke(p);
      assert.equal(Number(s.pied), 10);
      assert.equal(Number(s.debFond), 3);
      assert.equal(await valeur(p, '[data-k="debFond"]'), '3');
    },
  },
  {
    nom: 'a Hung profile: the cord list opens, no felt removes the felt option',
    faire: async (p) => {
      await p.selectOption('#selRail', '159761');
      await p.selectOption('#selFeutre', 'aucun');
    },
    verifier: async (p) => {
      const s = await stocke(p);
      assert.equal(s.accroche, 'hung');
      assert.equal(s.hungType, '159761');
      assert.equal(s.opts.feutre, false);
      assert.equal(await p.$eval('#selJonc', (el) => el.disabled), false);
      assert.equal(await p.$eval('[data-o="feutre"]', (el) => el.checked), false);
      const c = await calcul(p);
      assert.ok(c.devis.some((l) => l.code === '159761'), 'the profile is quoted');
      assert.ok(!c.devis.some((l) => l.code === 'posefeutre'));
    },
  },
  {
    nom: 'tariff and supply quantity: the price reaches the quote, 0 removes a supply, empty restores it',
    faire: async (p) => {
      await p.$eval('#grille', (d) => { d.open = true; });
      await taper(p, '#corpsTarifs [data-t="KVPPARTICU"]', '30,5');
      await taper(p, '#corpsAcc [data-aq="159005"]', '0');
    },
    verifier: async (p) => {
      const s = await stocke(p);
      assert.equal(s.tarifs.KVPPARTICU, 30.5);
      assert.equal(s.acc['159005'], '0');
      let c = await calcul(p);
      const pose = c.devis.find((l) => l.code === 'KVPPARTICU');
      assert.equal(pose.pu, 30.5);
      assert.ok(!c.devis.some((l) => l.code === '159005'));
      assert.match(await feuille(p), /Main d’œuvre/);
      assert.equal(await visible(p, '#corpsAcc tr[data-acc="159005"]'), true, 'the row stays while it is being typed in');
      await p.click('[data-k="L"]');
      // The supplies table is redrawn just after the field loses the focus.
      await p.waitForFunction(() => document.querySelector('#corpsAcc tr[data-acc="159005"]').hidden);
      assert.equal(await visible(p, '#corpsAcc tr[data-acc="159005"]'), false, 'a line of quantity 0 is hidden');
      await p.check('[data-k="accAll"]');
      assert.equal(await p.$eval('#corpsAcc tr[data-acc="159005"] [data-tot]', (el) => el.textContent), '—');
      await taper(p, '#corpsAcc [data-aq="159005"]', '');
      c = await calcul(p);
      assert.ok(c.devis.some((l) => l.code === '159005'));
    },
  },
];

test('form scenarios: each edit reaches the record, the calculation and the screen', async (t) => {
  const p = await b.page();
  for (const s of SCENARIOS) {
    await t.test(s.nom, async () => {
      await recommencer(p);
      for (const avant of s.avant || []) await avant(p);
      await s.faire(p);
      await s.verifier(p);
    });
  }
  const texte = await texteEcran(p);
  assert.doesNotMatch(texte, /NaN|undefined|Infinity/);
  assert.deepEqual(p.erreursPage, []);
});

// Each kind of element: added from its button, titled, filled with its
// template (wall height from h1), edited, then removed with two clicks.
const GENRES = [
  ['droit', 'Escalier droit', 'w'], ['droitExt', 'Escalier droit extérieur', 'w'], ['angle', 'Escalier d’angle', 'g'],
  ['roman', 'Escalier roman inversé', 'R'], ['romanExt', 'Escalier roman extérieur', 'R'], ['poly', 'Escalier polyester / acrylique', 'w'],
  ['plage', 'Plage immergée / banquette', 'la'], ['coffre', 'Mur de coffre de volet', 'lm'], ['bac', 'Bac de débordement / bac tampon', 'lbac'],
  ['libre', 'Surface libre', 'm2'],
];

test('element editor: every kind added, edited and removed', async (t) => {
  const p = await b.page();
  await taper(p, '[data-k="h1"]', '1,4');
  const depart = (await projet(p)).items.length;
  for (const [type, titre, champ] of GENRES) {
    await t.test(type, async () => {
      const lignesAvant = (await calcul(p)).lines.length;
      await p.click(`[data-ajout="${type}"]`);
      const s = await stocke(p);
      const i = s.items.length - 1;
      assert.equal(s.items[i].type, type);
      if ('H' in s.items[i] && type !== 'plage') assert.equal(Number(String(s.items[i].H).replace(',', '.')), 1.4, 'H follows h1');
      const carte = `#elements [data-el="${i}"]`;
      assert.match(await p.innerText(carte + ' .el-tete'), new RegExp(titre.replace(/[()/]/g, '.') + ' ' + (i + 1)));
      await taper(p, `${carte} [data-f="${champ}"]`, '2,35');
      assert.equal((await stocke(p)).items[i][champ], '2,35');
      assert.equal(await valeur(p, `${carte} [data-f="${champ}"]`), '2,35', 'what was typed stays');
      assert.ok((await calcul(p)).lines.length > lignesAvant, 'the element has its own measurement lines');
    });
  }
  await t.test('removing needs a second click within 5 s', async () => {
    const n = (await projet(p)).items.length;
    const bouton = `#elements [data-el="${n - 1}"] .supprimer`;
    await p.click(bouton);
    assert.equal((await projet(p)).items.length, n, 'the first click only asks');
    assert.match(await p.innerText(bouton), /Confirmer/);
    await p.click(bouton);
    assert.equal((await stocke(p)).items.length, n - 1);
  });
  assert.ok((await projet(p)).items.length > depart);
  assert.deepEqual(p.erreursPage, []);
});

test('bench arrangements: a straight stair in a bench gets its computed height and bench lists', async () => {
  const p = await b.page();
  await p.click('[data-ajout="plage"]');
  await p.click('[data-ajout="plage"]');
  await p.selectOption('#elements [data-el="0"] [data-f="pos"]', 'face');
  const carte = '#elements [data-el="0"]';
  assert.equal(await p.$eval(`${carte} [data-auto="hAuto"]`, (el) => el.disabled), true);
  const banqs = await p.$$eval(`${carte} [data-f="banq"] option`, (os) => os.map((o) => o.textContent));
  assert.deepEqual(banqs, ['Banquette 1', 'Banquette 2']);
  const cotes = await p.$$eval(`${carte} [data-f="sens"] option`, (os) => os.map((o) => o.textContent));
  assert.deepEqual(cotes, ['Au milieu de la banquette', 'Au bout gauche de la banquette', 'Au bout droit de la banquette']);
  assert.equal(await valeur(p, `${carte} [data-f="hRef"]`), 'banq');
  assert.equal((await stocke(p)).items[0].pos, 'face');
  assert.deepEqual(p.erreursPage, []);
});

test('resets: one click changes nothing and reverts after 5 s; two clicks reset', async () => {
  const p = await b.page();
  await taper(p, '[data-c="nom"]', 'Élodie & Fils');
  await p.click('#grille summary');
  await taper(p, '#corpsTarifs [data-t="KVPPARTICU"]', '12');
  await p.click('[data-ajout="coffre"]');
  await p.click('#btnRaz');
  assert.equal(await p.innerText('#btnRaz'), 'Confirmer : tout effacer ?');
  await p.waitForFunction(() => document.getElementById('btnRaz').textContent === 'Tout remettre à zéro', null, { timeout: 7000 });
  let s = await stocke(p);
  assert.equal(s.client.nom, 'Élodie & Fils');
  assert.equal(s.items.length, 2);

  await p.click('#btnRaz');
  await p.click('#btnRaz');
  s = await stocke(p);
  assert.equal(s.items.length, 0, 'no element left');
  assert.equal(s.client.nom || '', '');
  assert.equal(s.tarifs.KVPPARTICU, 12, 'the price grid is kept');
  assert.match(await p.innerText('#elements'), /Aucun escalier ni élément/);
  assert.equal(await valeur(p, '[data-c="nom"]'), '');

  await taper(p, '[data-c="nom"]', 'Martin');
  await p.click('#btnExemple');
  assert.equal((await stocke(p)).items.length, 0, 'one click does not reset');
  await p.click('#btnExemple');
  s = await stocke(p);
  assert.equal(s.items.length, 1, 'the example step is back');
  assert.equal(s.client.nom, 'Martin', 'the client is kept');
  assert.deepEqual(p.erreursPage, []);
});

// After another rate, a reset of the rate shows it in the list again (not
// "Autre taux…" with an empty field); a full reset keeps the rate typed.
test('VAT: a new client or the example after a custom rate shows 20 % in the list', async () => {
  const p = await b.page();
  for (const bouton of ['#btnNouveauClient', '#btnExemple']) {
    await p.selectOption('#tvaSel', 'x');
    await taper(p, '#tvaTaux', '7');
    assert.equal((await stocke(p)).tva, '7');
    await p.click(bouton);
    await p.click(bouton);
    assert.equal((await stocke(p)).tva, '20', bouton);
    assert.equal(await valeur(p, '#tvaSel'), '20', bouton);
    assert.equal(await visible(p, '#champTauxTva'), false, bouton);
    assert.match(await p.innerText('#kTTC'), /TVA 20 %/, bouton);
  }
  await p.selectOption('#tvaSel', 'x');
  await taper(p, '#tvaTaux', '7');
  await p.click('#btnRaz');
  await p.click('#btnRaz');
  assert.equal((await stocke(p)).tva, '7');
  assert.equal(await valeur(p, '#tvaSel'), 'x');
  assert.equal(await valeur(p, '#tvaTaux'), '7');
  assert.deepEqual(p.erreursPage, []);
});

// No outside export is provided yet: the button says so, never a false error.
test('"Export logiciel externe" says plainly that this export is not available', async () => {
  const p = await b.page();
  await p.click('#btnExport');
  assert.equal(await p.innerText('#msgExport'), 'L’export vers un logiciel externe n’est pas disponible dans cette version.');
  assert.equal(await p.evaluate(() => document.getElementById('msgExport').classList.contains('erreur')), false);
  assert.equal(await p.innerText('#msgPdf'), '');
  assert.deepEqual(p.erreursPage, []);
});

test('narrow screen: one step at a time, previous/next, stored step, summary bar, gathered totals', async () => {
  const p = await b.page({ taille: { width: 390, height: 800 } });
  assert.equal(await visible(p, '#mnav'), true);
  assert.equal(await visible(p, '#carteForme'), true);
  assert.equal(await visible(p, '#carteMembrane'), false);
  assert.equal(await visible(p, '#feuille'), false);
  assert.equal(await visible(p, '#bloc3d'), true, 'the 3D preview goes with the pool step');
  await p.click('#carteFond .nav-etapes [data-aller="elements"]');
  assert.equal(await p.evaluate(() => localStorage.getItem('quilventaro-onglet')), 'elements');
  assert.equal(await visible(p, '#carteElements'), true);
  assert.equal(await visible(p, '#carteForme'), false);
  await p.click('#mnav [data-etape="devis"]');
  assert.equal(await visible(p, '#carteDevis'), true);
  assert.equal(await visible(p, '#bloc3d'), false);
  assert.match(await p.innerText('#resume'), /m²/);
  await p.click('#resume');
  assert.equal(await p.evaluate(() => window.__ecran.etape()), 'resultat');
  assert.equal(await visible(p, '#feuille'), true);
  assert.equal(await visible(p, '#carteClient'), true);
  assert.equal(await p.evaluate(() => document.getElementById('totaux').parentElement.id), 'carteTotaux');
  assert.equal(await p.evaluate(() => document.getElementById('actions').parentElement.id), 'carteActions');
  // The Android back action walks the steps back.
  assert.equal(await p.evaluate(() => window.onAndroidBack()), true);
  assert.equal(await p.evaluate(() => window.__ecran.etape()), 'devis');
  await p.reload({ timeout: 60000 });
  await p.waitForFunction(() => window.__ecran && window.__ecran.etape() === 'devis', null, { timeout: 30000 });
  // Leaving the narrow layout puts the totals and actions back in the sheet.
  await p.setViewportSize({ width: 1300, height: 900 });
  await p.waitForFunction(() => document.getElementById('totaux').parentElement.id === 'feuille');
  assert.equal(await visible(p, '#carteForme'), true);
  // Wide, the step bar is the desktop one: every step's cards shown at once.
  assert.equal(await p.evaluate(() => document.querySelectorAll('#calc .hors-etape').length), 0);
  assert.deepEqual(p.erreursPage, []);
});

test('cross-section: an edit redraws it in the next frame from the same calculation; out of sight, it waits until seen', async () => {
  const p = await b.page();
  const textes = () => p.evaluate(() => Array.from(document.querySelectorAll('#coupe text')).map((t) => t.textContent));
  const attendus = () => p.evaluate(() => {
    const E = window.QV_ECRAN;
    const c = window.QV_MOTEUR.appeler('dessins', { projet: E.projet, lang: E.lang(), loc: E.loc(), quoi: 'coupe' }).coupe;
    return ['margelle', ...c.etiquettes.map((e) => e.t), ...c.cotes.map((d) => d.t), ...c.cotesV.map((d) => d.t)];
  });
  // The whole page in sight, form and section together: how tall the sheet
  // above the section is must not decide whether typing scrolls it away.
  await p.setViewportSize({ width: 1280, height: 6000 });
  await p.$eval('#coupe', (el) => el.scrollIntoView());
  await taper(p, '[data-k="L"]', '9,5');
  await p.waitForFunction(() => Array.from(document.querySelectorAll('#coupe text')).some((t) => t.textContent === 'L 9,50 m'));
  assert.deepEqual(await textes(), await attendus());

  // On a narrow screen the pool step hides the result column.
  await p.setViewportSize({ width: 700, height: 900 });
  await p.evaluate(() => window.__ecran.allerEtape('bassin'));
  await p.waitForTimeout(150);
  await taper(p, '[data-k="L"]', '11');
  await p.waitForTimeout(200);
  assert.ok((await textes()).includes('L 9,50 m'), 'not redrawn while out of sight');
  await p.evaluate(() => window.__ecran.allerEtape('resultat'));
  await p.$eval('#coupe', (el) => el.scrollIntoView());
  await p.waitForFunction(() => Array.from(document.querySelectorAll('#coupe text')).some((t) => t.textContent === 'L 11,00 m'));
  assert.deepEqual(await textes(), await attendus());
  assert.deepEqual(p.erreursPage, []);
});
