// Dialog "Prix de ce devis": a typed price per quote line, kept in
// client.prixVenteLignes under the line's key; the calculation applies them.
(function () {
  'use strict';
  const E = window.QV_ECRAN;
  const T = (s) => E.T(s);
  const $ = E.$;
  const h = (...a) => E.h(...a);
  const txt = (v) => (v === undefined || v === null ? '' : String(v));
  const PRIX = /^\d+(?:[.,]\d{1,4})?$/;

  let ouverture = null;
  const empreinte = () => JSON.stringify(E.projet);

  function ouvrir() {
    const dlg = $('dlgPrix');
    const lignes = (Array.isArray(E.calcul.devis) ? E.calcul.devis : []).filter((l) => l && l.prixVenteCle);
    const actuels = (E.projet.client && E.projet.client.prixVenteLignes) || {};
    $('prixLignes').replaceChildren(...lignes.map((l, k) => {
      const id = 'prixL' + k;
      const lib = (l.extra ? txt(l.lib) : T(txt(l.lib))) + ' · ' + E.eur(Number(l.pu) || 0) + ' / ' + T(txt(l.unite));
      const v = actuels[l.prixVenteCle];
      return h('div.champ.large', null, h('label.lib', { for: id, 'data-notr': l.extra ? 'donnee' : null }, lib),
        h('span.saisie', null, h('input', { id, 'data-prix-cle': l.prixVenteCle, inputmode: 'decimal', autocomplete: 'off', valeur: v === undefined || v === null ? '' : E.montrer(v) })));
    }));
    E.texte($('prixMsg'), '');
    ouverture = empreinte();
    if (typeof dlg.showModal === 'function') dlg.showModal(); else dlg.setAttribute('open', '');
  }

  function fermer() {
    const dlg = $('dlgPrix');
    if (typeof dlg.close === 'function') dlg.close(); else dlg.removeAttribute('open');
    ouverture = null;
  }

  function enregistrer(ev) {
    ev.preventDefault();
    const valeurs = {};
    let bon = ouverture !== null && ouverture === empreinte();
    for (const el of $('prixLignes').querySelectorAll('[data-prix-cle]')) {
      const s = el.value.trim();
      if (!s) continue;
      if (!PRIX.test(s)) { bon = false; continue; }
      const n = Number(s.replace(',', '.'));
      if (!(n <= 100000000)) { bon = false; continue; }
      valeurs[el.getAttribute('data-prix-cle')] = n;
    }
    if (!bon) { E.texte($('prixMsg'), T('Vérifiez les prix et le devis en cours.')); return; }
    if (!E.projet.client || typeof E.projet.client !== 'object') E.projet.client = {};
    E.projet.client.prixVenteLignes = valeurs;
    fermer();
    E.recalculer();
  }

  E.initPrix = () => {
    $('btnPrix').addEventListener('click', ouvrir);
    $('prixAnnuler').addEventListener('click', fermer);
    $('formPrix').addEventListener('submit', enregistrer);
    $('dlgPrix').addEventListener('cancel', () => { ouverture = null; });
  };
})();
