// Numbered-quote helpers of the server tests: a quote snapshot as the page
// sends it, its fingerprint computed here independently of the engine, and
// the calls of /api/pieces.
import crypto from 'node:crypto';

import { appel } from './lib.mjs';

export const nouvelUid = () => `d${crypto.randomBytes(12).toString('hex')}`;

// Keys sorted at every depth (JavaScript's default sort: UTF-16 code units),
// arrays in order, numbers and strings as JSON.stringify writes them.
export function canon(v) {
  if (Array.isArray(v)) return `[${v.map(canon).join(',')}]`;
  if (v && typeof v === 'object') {
    return `{${Object.keys(v).sort().map((k) => `${JSON.stringify(k)}:${canon(v[k])}`).join(',')}}`;
  }
  return JSON.stringify(v);
}

function objetEmpreinte(donnees) {
  const { ref, ...client } = donnees.client || {};
  const o = { client, lignes: donnees.lignes, ht: donnees.ht, tva: donnees.tva, ttc: donnees.ttc, taux: donnees.taux };
  if (donnees.regime !== undefined) o.regime = donnees.regime;
  return o;
}

export const empreinte = (donnees) => crypto.createHash('sha256').update(canon(objetEmpreinte(donnees)), 'utf8').digest('hex');

// The stand-in a device without a digest function sends: FNV-1a over the
// UTF-16 code units, then the length.
export function empreinteFnv(donnees) {
  const t = canon(objetEmpreinte(donnees));
  let h = 2166136261;
  for (let i = 0; i < t.length; i++) { h ^= t.charCodeAt(i); h = Math.imul(h, 16777619); }
  return `f${(h >>> 0).toString(16)}${t.length}`;
}

/** A quote snapshot; `n` varies a quantity so that two snapshots differ. */
export function snapshot(n = 1, { nom = 'Dupont Éric', lignes } = {}) {
  const qte = 10 + n;
  const l = lignes ?? [
    { section: 'Membrane', code: 'PVC150', lib: 'Membrane armée 150/100e « Bleu »', qte, unite: 'm²', pu: 42.5, tot: qte * 42.5 },
    { section: 'Pose', code: '', lib: 'Main-d’œuvre', qte: 1, unite: 'forfait', pu: 0.1 + 0.2, tot: 0.30000000000000004 },
  ];
  const ht = l.reduce((s, x) => s + x.tot, 0);
  return {
    v: 1,
    prixVenteFiges: { 'PVC150|m²': 42.5 },
    chantierCarnetId: null,
    client: { nom, ref: 'ignorée', chantier: '12 chemin des Pins, 83000 Toulon', zèbre: 1, tres_grand: 1e21 },
    lignes: l,
    ht, tva: ht * 0.2, ttc: ht * 1.2, taux: '20',
    ent: { nom: 'Piscines du Sud' },
    categorie_operation: 'services',
    metre: { L: 8, l: 4, forme: 'rect', client: { nom } },
  };
}

/** The body of POST /api/pieces for an account. */
export function demande(a, donnees, { uid = nouvelUid(), parent, emp } = {}) {
  const corps = {
    type: 'DEV', uid, donnees,
    resume: { client: donnees.client?.nom ?? '', chantier: donnees.client?.chantier ?? '', ht: donnees.ht, ttc: donnees.ttc },
    client: a.client,
    emp: emp === undefined ? empreinte(donnees) : emp,
  };
  if (emp === null) delete corps.emp;
  if (parent) corps.parent = parent;
  return corps;
}

export const numeroter = (srv, a, corps) => appel(srv, 'POST', '/api/pieces', { jeton: a.jeton, corps });
export const lister = (srv, a) => appel(srv, 'GET', `/api/pieces?client=${a.client}`, { jeton: a.jeton });
export const lirePiece = (srv, a, numero) =>
  appel(srv, 'GET', `/api/pieces/${encodeURIComponent(numero)}?client=${a.client}`, { jeton: a.jeton });
export const changerEtat = (srv, a, numero, etat, date) =>
  appel(srv, 'POST', `/api/pieces/${encodeURIComponent(numero)}/etat`, {
    jeton: a.jeton, corps: date === undefined ? { etat, client: a.client } : { etat, date, client: a.client },
  });

/** The year now in a time zone, as the server must compute it. */
export const anneeDans = (zone) => new Intl.DateTimeFormat('en-GB', { timeZone: zone, year: 'numeric' }).format(new Date());

/**
 * What must hold of an account's list: root numbers DEV-AAAA-0001... without
 * gap or double per year, and each root's versions B, C... without gap or double.
 */
export function verifierNumerotation(assert, pieces) {
  const numeros = pieces.map((p) => p.numero);
  assert.equal(new Set(numeros).size, numeros.length, 'a number was given twice');
  const parAnnee = new Map();
  const versions = new Map();
  for (const p of pieces) {
    const m = /^DEV-(\d{4})-(\d{4,})$/.exec(p.racine);
    assert.ok(m, `root ${p.racine}`);
    if (p.indice === '') {
      assert.equal(p.numero, p.racine);
      if (!parAnnee.has(m[1])) parAnnee.set(m[1], []);
      parAnnee.get(m[1]).push(Number(m[2]));
    } else {
      assert.equal(p.numero, `${p.racine}-${p.indice}`);
      if (!versions.has(p.racine)) versions.set(p.racine, []);
      versions.get(p.racine).push(p.indice);
    }
  }
  for (const [annee, ns] of parAnnee) {
    const tries = [...ns].sort((x, y) => x - y);
    assert.deepEqual(tries, tries.map((_, i) => i + 1), `numbers of ${annee} have a gap`);
  }
  for (const [racine, indices] of versions) {
    assert.ok(numeros.includes(racine), `versions of ${racine} without their first version`);
    const tries = [...indices].sort();
    assert.deepEqual(tries, tries.map((_, i) => String.fromCharCode(66 + i)), `versions of ${racine}: ${tries}`);
  }
  return { racines: [...parAnnee.values()].reduce((s, x) => s + x.length, 0) };
}
