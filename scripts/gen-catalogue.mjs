// Compiles the membrane catalogue (engine/data/catalogue.json) into the engine
// (engine/catalogue/interne/catalogue_data.inc, committed) and gives the page's form of it to
// scripts/gen-www-gammes.mjs.
//
//   node scripts/gen-catalogue.mjs           rewrites engine/catalogue/interne/catalogue_data.inc
//   node scripts/gen-catalogue.mjs --check   fails when the committed file is stale
//
// In the data file a colour is [name, reference, display colour], the display
// colour being "#rrggbb" or the name of a shared shade of `teintes`. A colour
// list written "@name" is the shared list `palettes[name]`: every range and
// manufacturer naming it gets the one same list, which is how the anti-slip
// range of a manufacturer is recognised.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const RACINE = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
export const FICHIER_DONNEES = path.join(RACINE, 'engine/data/catalogue.json');
export const FICHIER_INC = path.join(RACINE, 'engine/catalogue/interne/catalogue_data.inc');

function echec(msg) {
  throw new Error('catalogue.json : ' + msg);
}

// Checks the data and resolves the shared shades. The result keeps "@name"
// for shared lists and holds only hexadecimal display colours.
export function compiler(brut) {
  const { teintes = {}, palettes = {}, fabs, gammes, mix = [], fiches = {}, fichesAd = {}, sens = {} } = brut;
  if (!fabs || !gammes) echec('fabs et gammes sont requis');
  const hexa = (v, ou) => {
    if (/^#[0-9a-f]{6}$/.test(v)) return v;
    if (Object.prototype.hasOwnProperty.call(teintes, v) && /^#[0-9a-f]{6}$/.test(teintes[v])) return teintes[v];
    return echec(`teinte inconnue « ${v} » (${ou})`);
  };
  const liste = (l, ou) => {
    if (!Array.isArray(l)) echec(`liste de coloris attendue (${ou})`);
    const vus = new Set();
    return l.map((e) => {
      if (!Array.isArray(e) || e.length !== 3 || !e.every((x) => typeof x === 'string') || !e[0]) echec(`coloris mal formé ${JSON.stringify(e)} (${ou})`);
      if (vus.has(e[0])) echec(`coloris en double « ${e[0]} » (${ou})`);
      vus.add(e[0]);
      return [e[0], e[1], hexa(e[2], `${ou} / ${e[0]}`)];
    });
  };
  const pal = {};
  for (const [n, l] of Object.entries(palettes)) pal[n] = liste(l, 'palette ' + n);
  const utilisees = new Set();
  const col = (c, ou) => {
    if (typeof c === 'string') {
      if (!c.startsWith('@') || !pal[c.slice(1)]) echec(`palette inconnue « ${c} » (${ou})`);
      utilisees.add(c.slice(1));
      return c;
    }
    return liste(c, ou);
  };
  const nomsDe = (c) => (typeof c === 'string' ? pal[c.slice(1)] : c).map((e) => e[0]);

  const F = {};
  for (const [k, f] of Object.entries(fabs)) {
    if (typeof f.nom !== 'string' || typeof f.marque !== 'string' || !f.ad) echec(`fabricant ${k} incomplet`);
    F[k] = { nom: f.nom, marque: f.marque, ad: { nom: f.ad.nom || '', ep: f.ad.ep || '', info: f.ad.info || '', col: col(f.ad.col, 'antidérapant ' + k) } };
  }
  const G = {};
  for (const [k, g] of Object.entries(gammes)) {
    if (!F[g.fab]) echec(`gamme ${k} : fabricant inconnu ${g.fab}`);
    if (!Array.isArray(g.laizes) || !g.laizes.length || !g.laizes.every((l) => /^\d+\.\d\d$/.test(l))) echec(`gamme ${k} : laizes`);
    if (!(typeof g.rl === 'number' && g.rl > 0)) echec(`gamme ${k} : longueur de rouleau`);
    if (g.eco !== 'uni' && g.eco !== '3D') echec(`gamme ${k} : éco-contribution`);
    const r = { fab: g.fab, nom: g.nom, ep: g.ep || '', laizes: g.laizes, rl: g.rl, eco: g.eco };
    if (g.ad === true) r.ad = true;
    if (g.motif) {
      const m = g.motif;
      if (m.type === 'tile') {
        if (!(m.w > 0 && m.h > 0)) echec(`gamme ${k} : dalle sans dimensions`);
        r.motif = { type: 'tile', w: m.w, h: m.h };
      } else if (m.type === 'speckle' || m.type === 'veins') r.motif = { type: m.type };
      else echec(`gamme ${k} : relief ${m.type}`);
    }
    r.info = g.info || '';
    r.col = col(g.col, 'gamme ' + k);
    if (g.groupesColoris) {
      const noms = new Set(nomsDe(r.col));
      for (const [gn, l] of Object.entries(g.groupesColoris))
        for (const c of l) if (!noms.has(c)) echec(`gamme ${k} : groupe ${gn}, coloris inconnu ${c}`);
      r.groupesColoris = g.groupesColoris;
    }
    G[k] = r;
  }
  for (const n of Object.keys(pal)) if (!utilisees.has(n)) echec(`palette ${n} inutilisée`);
  for (const [m, f] of mix) {
    if (!nomsDe(G.signature.col).includes(m) || !nomsDe(G.aquasense.col).concat(nomsDe(G.signature.col)).includes(f)) echec(`association ${m} / ${f}`);
  }
  for (const [k, e] of Object.entries(fiches)) {
    if (!G[k]) echec(`fiche d’une gamme inconnue ${k}`);
    for (const c of Object.keys(e.c || {})) if (!nomsDe(G[k].col).includes(c)) echec(`fiche ${k} : coloris inconnu ${c}`);
  }
  for (const [f, g] of Object.entries(fichesAd)) if (!F[f] || !G[g] || G[g].fab !== f) echec(`lien antidérapant ${f} → ${g}`);
  const S = { toujoursFixe: sens.toujoursFixe || [], horsTable: sens.horsTable || [], fixe: sens.fixe || {} };
  for (const k of [...S.toujoursFixe, ...S.horsTable, ...Object.keys(S.fixe)]) if (!G[k]) echec(`sens de coupe : gamme inconnue ${k}`);
  for (const [k, l] of Object.entries(S.fixe)) {
    if (l === '*') continue;
    for (const c of l) if (!nomsDe(G[k].col).includes(c)) echec(`sens de coupe ${k} : coloris inconnu ${c}`);
  }
  return { fabs: F, gammes: G, mix, fiches, fichesAd, palettes: pal, sens: S };
}

export function lireDonnees() {
  return compiler(JSON.parse(fs.readFileSync(FICHIER_DONNEES, 'utf8')));
}

// The engine's copy: the compiled data as raw string literals, split at line
// ends so that no literal grows long.
export function texteInc(c) {
  const lignes = JSON.stringify(c, null, 1).split('\n');
  if (lignes.some((l) => l.includes(')QVCAT'))) echec('délimiteur présent dans les données');
  const morceaux = [];
  let courant = '';
  for (const l of lignes) {
    if (courant.length + l.length > 4000) {
      morceaux.push(courant);
      courant = '';
    }
    courant += l + '\n';
  }
  morceaux.push(courant);
  return '// Generated by scripts/gen-catalogue.mjs from engine/data/catalogue.json; do not edit.\n' +
    morceaux.map((m) => 'R"QVCAT(' + m + ')QVCAT"').join('\n') + '\n';
}

// The page's data, without the laying-direction rules the engine applies.
export function donneesPage(c) {
  const { sens, ...page } = c;
  return page;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const texte = texteInc(lireDonnees());
  if (process.argv.includes('--check')) {
    const actuel = fs.existsSync(FICHIER_INC) ? fs.readFileSync(FICHIER_INC, 'utf8') : '';
    if (actuel !== texte) {
      console.error('engine/catalogue/interne/catalogue_data.inc ne correspond pas à engine/data/catalogue.json : lancez node scripts/gen-catalogue.mjs');
      process.exit(1);
    }
  } else {
    fs.writeFileSync(FICHIER_INC, texte);
    console.log('engine/catalogue/interne/catalogue_data.inc écrit');
  }
}
