/*
 * Builds a script for the start of a document by filling two marks in a fixed JavaScript text with
 * the key and the served origin. The script gives the page a qvOuvrirLien function, over a message
 * channel when the view offers one, otherwise over a fetch that carries the key. Its click
 * listener and its replacement of window.open both hand addresses to that function, looking it up
 * at the moment of the call.
 */
#include "debut_document.hpp"

namespace hote {

namespace {

// Each mark in braces occurs once, and scriptDebutDocument relies on it, since it replaces just
// the first match. With neither a channel nor a key, the script defines no qvOuvrirLien, and
// ouvrir does nothing unless the page has one.
const char* const kScript = R"qvjs(
(function () {
  'use strict';
  // The window binds the link opener as a message channel; the page sees a
  // plain function that returns nothing.
  var canal = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.qvOuvrirLien;
  var cle = '{cle}';
  if (canal) {
    window.qvOuvrirLien = function (adresse) { canal.postMessage(String(adresse)); };
  } else if (cle) {
    window.qvOuvrirLien = function (adresse) {
      fetch('/__tovelisk/lien?adresse=' + encodeURIComponent(String(adresse)),
        { headers: { 'X-Tovelisk-Cle': cle }, cache: 'no-store', keepalive: true }).catch(function () {});
    };
  }
  function ouvrir(adresse) {
    if (typeof window.qvOuvrirLien === 'function') window.qvOuvrirLien(adresse);
  }

  // Lets the page recognise the desktop window, on its own origin only.
  if (location.origin === '{origine}') {
    Object.defineProperty(window, '__toveliskPortableWindows', { value: true, writable: false, enumerable: false, configurable: false });
  }

  // Outside links open in the system's browser, mail or telephony handler;
  // the view itself never leaves for another site from a click.
  document.addEventListener('click', function (ev) {
    var n = ev.target;
    while (n && n.nodeType !== 1) n = n.parentNode;
    var lien = n && n.closest ? n.closest('a[href]') : null;
    if (!lien) return;
    var adresse = lien.href;
    if (adresse && typeof adresse === 'object') {  // SVG links
      try { adresse = new URL(adresse.baseVal, document.baseURI).href; } catch (e) { adresse = ''; }
    }
    adresse = adresse ? String(adresse) : '';
    if (adresse.indexOf('blob:') === 0 || adresse.indexOf('data:') === 0 || lien.hasAttribute('download')) return;
    if (adresse.indexOf(location.origin + '/') === 0 || adresse.charAt(0) === '#') return;
    ev.preventDefault();
    ouvrir(adresse);
  }, true);

  // No second window is ever opened.
  window.open = function (adresse) {
    if (adresse !== undefined && adresse !== null && String(adresse) !== '' && typeof window.qvOuvrirLien === 'function') {
      var absolue;
      try { absolue = new URL(String(adresse), location.href).href; } catch (e) { absolue = null; }
      if (absolue !== null) window.qvOuvrirLien(absolue);
    }
    return null;
  };
})();
)qvjs";

}  // namespace

std::string scriptDebutDocument(const std::string& adresse, const std::string& cle) {
  std::string s = kScript;
  // The secret is hexadecimal: nothing to escape inside the quotes.
  s.replace(s.find("{cle}"), 5, cle);
  std::string origine = adresse;
  if (!origine.empty() && origine.back() == '/') origine.pop_back();
  s.replace(s.find("{origine}"), 9, origine);
  return s;
}

}  // namespace hote
