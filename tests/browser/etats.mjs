// Page states that the browser tests reach. The harvest check opens each of
// them in every language and lists the French texts left untranslated, so a
// test that reaches a new screen or message adds its state here.
// A state is { nom, aller(page) }: aller drives a freshly loaded page (default
// project, empty storage) into the state; it may click, type and resize.

const pause = (page, ms = 150) => page.waitForTimeout(ms);

// Acting on one control may rebuild the others (element cards are rebuilt when
// a choice changes), so the list is asked for again before each control.
async function surChacun(page, selecteur, action) {
  const n = (await page.$$(selecteur)).length;
  for (let i = 0; i < n; i++) {
    const el = (await page.$$(selecteur))[i];
    if (!el || !(await el.isVisible()) || !(await el.isEnabled())) continue;
    await action(el).catch(() => {});
    await pause(page, 60);
  }
}
const cliquerTous = (page, selecteur) => surChacun(page, selecteur, (el) => el.click({ timeout: 2000 }));
const cocherTous = (page, selecteur) => surChacun(page, selecteur, async (el) => {
  if (!(await el.isChecked())) await el.check({ timeout: 2000 });
});

export const etats = [
  { nom: 'calculateur au départ', aller: async (page) => { await pause(page); } },
  {
    nom: 'tous les éléments ajoutés',
    aller: async (page) => {
      await cliquerTous(page, '[data-ajout]');
      await cocherTous(page, '#elements input[type=checkbox]');
      await pause(page, 300);
    },
  },
  {
    nom: 'pointe de diamant et marche de sécurité',
    aller: async (page) => {
      await page.click('[data-fond="zones"]');
      await cocherTous(page, '[data-k="msec"]');
      await page.click('[data-fond="diamant"]');
      await pause(page, 300);
    },
  },
  {
    nom: 'bassin ovale puis rond',
    aller: async (page) => {
      await page.click('[data-shape="ovale"]');
      await page.click('[data-fond="diamant"]');
      await pause(page);
      await page.click('[data-shape="rond"]');
      await pause(page, 300);
    },
  },
  {
    nom: 'client professionnel, options et modes de fourniture',
    aller: async (page) => {
      await page.click('[data-ctype="pro"]');
      await cocherTous(page, '#carteDevis input[type=checkbox]');
      await cocherTous(page, '#carteFourniture input[type=checkbox], [data-k="accAll"]');
      await cliquerTous(page, '[data-memb="rouleau"]');
      await pause(page);
      await cliquerTous(page, '[data-memb="posee"]');
      await page.selectOption('#tvaSel', 'x').catch(() => {});
      await pause(page, 300);
    },
  },
  {
    nom: 'dialogue des prix du devis',
    aller: async (page) => {
      await page.click('#btnPrix');
      await pause(page, 300);
    },
  },
  {
    nom: 'écran étroit',
    aller: async (page) => {
      await page.setViewportSize({ width: 400, height: 800 });
      await pause(page, 300);
    },
  },
  {
    nom: 'aperçu 3D ouvert, cadré sur les éléments',
    aller: async (page) => {
      await page.click('#btn3d');
      await pause(page, 400);
      await page.click('#btnVueElements').catch(() => {});
      await pause(page, 200);
    },
  },
  {
    // Every text of the customer PDF passes through the translation layer
    // while the document is written, so the harvest sees them all.
    nom: 'PDF client et devis seul, tous les éléments et toutes les mentions',
    aller: async (page) => {
      await cliquerTous(page, '[data-ajout]');
      await page.evaluate(() => {
        const p = window.__ecran.projet();
        p.tarifs = { KVPPARTICU: 30, posefeutre: 6, Marcheescalier: 45, deposeevac: 8, F_aquacolor: 19.9 };
        p.opts.depose = true;
        Object.assign(p.ent, { nom: 'Bleu', forme: 'SAS', acompte: '30', assur: 'X', assurnum: '1', mediateur: 'Y', litige: 'Z', capital: '1000 €', siret: '1', ape: '2', tvaintra: '3', iban: 'FR76', banque: 'B', bic: 'C' });
        Object.assign(p.client, { nom: 'C', notes: 'n', horsEtab: true, ref: 'D-1' });
        window.__ecran.rafraichir();
        window.quorin = { use: () => ({ save: () => Promise.resolve({}) }) };
      });
      // An incomplete client record first asks for what is missing; the
      // record then completed, the documents are written.
      await page.click('#btnPdf');
      await page.waitForSelector('#dlgFicheClient[open]');
      await page.evaluate(() => {
        document.getElementById('dlgFicheClient').close();
        Object.assign(window.__ecran.projet().client, { mail: 'c@exemple.fr', adr: '1 rue A', ville: '75001 Paris', chantier: '2 rue B' });
        window.__ecran.rafraichir();
      });
      await page.click('#btnPdf');
      await pause(page, 400);
      await page.click('#btnPdfDevis');
      await pause(page, 400);
      await page.evaluate(() => { const p = window.__ecran.projet(); p.ctype = 'pro'; p.tva = '0'; p.client.regimeTva = 'autoliquidation'; window.__ecran.rafraichir(); });
      await page.click('#btnPdfDevis');
      await pause(page, 400);
      await page.click('#btnExport');
      await pause(page);
    },
  },
  {
    // The cutting document writes every strip, band and element piece of the
    // plan through the translation layer; an oval pool adds the unfolded walls.
    nom: 'calepinage des rouleaux, tous les éléments, puis bassin ovale',
    aller: async (page) => {
      await cliquerTous(page, '[data-ajout]');
      await page.evaluate(() => { window.quorin = { use: () => ({ save: () => Promise.resolve({}) }) }; });
      await page.click('#btnCalep');
      await pause(page, 600);
      await page.click('[data-shape="ovale"]');
      await pause(page);
      await page.click('#btnCalep');
      await pause(page, 600);
    },
  },
  {
    // A pool whose strips fit in one roll less than best fit puts them: the
    // offer of the smaller packing shows beside the message, then is taken.
    nom: 'calepinage avec moins de rouleaux proposé puis retenu',
    aller: async (page) => {
      await page.evaluate(() => {
        const p = window.__ecran.projet();
        Object.assign(p, { shape: 'rect', L: 8.7, l: 3.8, fond: 'zones', h1: 1.28, h2: 1.54, a: 2.2, b: 1.9, diamant: false, items: [], fondMeme: true, laize: '1.65', rouleau: 25, recouv: 6, pied: 10 });
        window.__ecran.rafraichir();
        window.quorin = { use: () => ({ save: () => Promise.resolve({}) }) };
      });
      await page.click('#btnCalep');
      await pause(page, 600);
      await page.click('#btnCalepMoins');
      await pause(page, 600);
    },
  },
];

// ---- the application frame ----
async function frame(page, f) {
  await page.evaluate(f);
  await pause(page, 200);
}
etats.push(
  {
    nom: 'cadre : page entreprise en mode guide, champs erronés',
    aller: async (page) => {
      await frame(page, () => window.__ent.ouvrir({ guide: true }));
      await page.fill('#ent_siret', '12AB').catch(() => {});
      await page.fill('#ent_iban', 'FR76 3000 6000 0112 3456 7890 188').catch(() => {});
      await page.fill('#ent_bic', 'B1').catch(() => {});
      await page.fill('#ent_mail', 'x@y').catch(() => {});
      await pause(page);
      await page.fill('#ent_siret', '7328293200007').catch(() => {});
      await page.fill('#ent_iban', 'FR76 3000').catch(() => {});
      await pause(page);
      await page.fill('#ent_siret', '73282932000075').catch(() => {});
      await page.fill('#ent_iban', '76FR').catch(() => {});
      await pause(page);
    },
  },
  {
    nom: 'cadre : page entreprise avec un logo refusé, puis rappel de commande groupée',
    aller: async (page) => {
      await frame(page, () => window.__ent.ouvrir());
      await page.setInputFiles('#entLogoFichier', { name: 'x.png', mimeType: 'image/png', buffer: Buffer.from('x') }).catch(() => {});
      await pause(page, 300);
      await frame(page, () => { window.__navbas.aller('metre'); document.querySelector('#mnav [data-etape="cmd"]').click(); });
    },
  },
  {
    nom: 'cadre : accueil et personnalisation des raccourcis',
    aller: async (page) => {
      await frame(page, () => { window.__ecran.projet().accueil = 2; window.__acc.terminer(); });
      await page.click('#accReglerBtn').catch(() => {});
      await page.click('#dlgAccueil [data-descendre="metre"]').catch(() => {});
      await pause(page);
    },
  },
  {
    nom: 'cadre : préférences du poseur, résumé, sections et première ouverture',
    aller: async (page) => {
      await page.evaluate(() => { localStorage.setItem('quilventaro-serveur', 'https://serveur.exemple'); window.QV_CADRE.rafraichir(); window.__ent.ouvrir(); });
      await pause(page);
      await page.click('#entPrefsBtn').catch(() => {});
      for (let k = 0; k < 5; k++) {
        await page.click(`#dlgPrefs .prefs-resume li:nth-child(${k + 1}) button`).catch(() => {});
        await pause(page, 100);
        await cliquerTous(page, '#dlgPrefs [data-info]');
        await cocherTous(page, '#dlgPrefs [data-pref]');
        await page.click('#dlgPrefs .dlg-actions button:not(.primaire)').catch(() => {});
        await pause(page, 100);
      }
      await frame(page, () => { document.getElementById('dlgPrefs').close(); window.__preferences.guide(); });
      for (let k = 0; k < 6; k++) {
        await page.click('#dlgPrefs .dlg-actions .primaire').catch(() => {});
        await pause(page, 100);
      }
    },
  },
);

// Numbered quotes: a device signed in on a server that does not answer. The
// register shows its cached list of every kind of row, the signing date is
// asked for, and a quote at 0 % VAT without reverse charge is refused before
// any call.
etats.push({
  nom: 'devis numérotés : registre hors connexion, date de signature, numérotation refusée',
  aller: async (page) => {
    await page.evaluate(() => {
      const srv = 'http://127.0.0.1:9';
      localStorage.setItem('tovelisk-serveur', srv);
      localStorage.setItem('quilventaro-abonnement', JSON.stringify({ jeton: 'j', client: '7', srv, gen: 'g', email: 'essai@exemple.fr' }));
      const p = (numero, racine, indice, etat, le, client) => ({
        numero, racine, indice, type: 'DEV', etat, etat_le: etat === 'emis' ? le : '2026-03-10', le,
        resume: { client, chantier: 'Villa Les Pins', ht: 1000, ttc: 1200 },
      });
      const pieces = [
        p('DEV-2026-0001', 'DEV-2026-0001', '', 'emis', '2026-02-01T09:00:00Z', 'Élodie Martin'),
        p('DEV-2026-0001-B', 'DEV-2026-0001', 'B', 'signe', '2026-02-03T09:00:00Z', 'Élodie Martin'),
        p('DEV-2026-0002', 'DEV-2026-0002', '', 'refuse', '2026-02-05T09:00:00Z', 'Jean Dupont'),
        p('DEV-2026-0003', 'DEV-2026-0003', '', 'signe', '2026-02-07T09:00:00Z', 'SARL Bassins'),
        p('DEV-2026-0004', 'DEV-2026-0004', '', 'emis', '2026-02-09T09:00:00Z', 'Marie Curie'),
      ];
      localStorage.setItem('qvt|' + srv + '|7|quilventaro-facturation',
        JSON.stringify({ pieces, etatsFacturation: { 'DEV-2026-0003': 'partiel_attente', 'DEV-2026-0001-B': 'facture_payee' }, maj: '2026-03-01T10:00:00Z' }));
    });
    await page.reload({ timeout: 90000 });
    await page.waitForFunction(() => document.documentElement.classList.contains('qv-pret') && window.__fact, null, { timeout: 90000 });
    // The installer preferences' guide of a signed-in device, left for later.
    await page.waitForSelector('#dlgPrefs[open]', { timeout: 5000 }).then(() => page.keyboard.press('Escape')).catch(() => {});
    await frame(page, () => window.__fact.ouvrir());
    await page.waitForFunction(() => document.getElementById('factMsg').textContent !== '', null, { timeout: 15000 }).catch(() => {});
    await page.click('#factCorps tr[data-numero="DEV-2026-0004"] [data-fact-signe]').catch(() => {});
    await page.fill('#factSigneDate', '').catch(() => {});
    await page.click('[data-fact-valider]').catch(() => {});
    await page.selectOption('#factFiltreEtat', 'facture_payee').catch(() => {});
    await pause(page);
    await page.selectOption('#factFiltreEtat', 'partiel_paye').catch(() => {});
    await pause(page);
    await frame(page, () => {
      window.__navbas.aller('metre');
      const p = window.__ecran.projet();
      p.tarifs = { KVPPARTICU: 30 };
      p.tva = '0';
      p.ctype = 'part';
      p.client = Object.assign(p.client || {}, { nom: 'Élodie Martin', mail: 'client@exemple.fr', adr: '3 rue des Lilas', ville: '69000 Lyon' });
      window.__ecran.rafraichir();
      document.getElementById('btnPdfDevis').click();
    });
    await pause(page, 500);
  },
});
