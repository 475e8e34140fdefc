/*
 * Holds the host's own texts in five languages and picks one by message and language code.
 * texteMessage() works on a copy of the chosen text, in which it puts the port actually in use.
 * The "{adresse}" placeholder is left in place for main() to fill.
 */
#include "messages.hpp"

#include "ecoute.hpp"

#include <map>
#include <string_view>

namespace hote {

namespace {

using Table = std::map<std::string, std::string>;

// Every message needs an entry here, and every entry an "en" text, because texteMessage() reads
// both with at(), which throws when the key is absent. Each Adresse text must also contain
// "{adresse}" exactly: main() replaces 9 characters at the position found, and a missing
// placeholder would make that replace throw.
const std::map<Message, Table>& textes() {
  // Built on the first call and kept until the process ends, so the returned reference remains
  // usable.
  static const std::map<Message, Table> t = {
      {Message::Deja,
       {{"fr", "Tovelisk est déjà ouvert."},
        {"en", "Tovelisk is already open."},
        {"de", "Tovelisk ist bereits geöffnet."},
        {"es", "Tovelisk ya está abierto."},
        {"it", "Tovelisk è già aperto."}}},
      {Message::Port,
       {{"fr", "Tovelisk ne peut pas démarrer : le port local 47321 est utilisé par un autre programme."},
        {"en", "Tovelisk cannot start: local port 47321 is used by another program."},
        {"de", "Tovelisk kann nicht starten: Der lokale Port 47321 wird von einem anderen Programm verwendet."},
        {"es", "Tovelisk no puede iniciarse: el puerto local 47321 lo usa otro programa."},
        {"it", "Tovelisk non può avviarsi: la porta locale 47321 è usata da un altro programma."}}},
      {Message::Webview2,
       {{"fr",
         "Tovelisk a besoin du composant Microsoft Edge WebView2 (gratuit, déjà présent sur la plupart des PC "
         "Windows 10 et 11).\n\nLa page de téléchargement de Microsoft va s'ouvrir : installez « Evergreen "
         "Bootstrapper », puis relancez Quilventaro."},
        {"en",
         "Tovelisk needs the Microsoft Edge WebView2 Runtime (free, already present on most Windows 10 and 11 "
         "PCs).\n\nMicrosoft's download page will open: install the \"Evergreen Bootstrapper\", then start "
         "Tovelisk again."},
        {"de",
         "Tovelisk benötigt die Microsoft Edge WebView2-Runtime (kostenlos, auf den meisten Windows-10- und "
         "-11-PCs vorhanden).\n\nDie Download-Seite von Microsoft wird geöffnet: Installieren Sie den „Evergreen "
         "Bootstrapper“ und starten Sie Quilventaro neu."},
        {"es",
         "Tovelisk necesita Microsoft Edge WebView2 Runtime (gratuito, ya presente en la mayoría de los PC con "
         "Windows 10 y 11).\n\nSe abrirá la página de descarga de Microsoft: instale el «Evergreen Bootstrapper» "
         "y vuelva a abrir Quilventaro."},
        {"it",
         "Tovelisk richiede Microsoft Edge WebView2 Runtime (gratuito, già presente sulla maggior parte dei PC "
         "Windows 10 e 11).\n\nSi aprirà la pagina di download di Microsoft: installate l’«Evergreen "
         "Bootstrapper», poi riavviate Quilventaro."}}},
      {Message::Adresse,
       {{"fr", "Tovelisk sert la page à l’adresse {adresse} : ouvrez-la dans votre navigateur."},
        {"en", "Tovelisk is serving the page at {adresse}: open it in your browser."},
        {"de", "Tovelisk stellt die Seite unter {adresse} bereit: Öffnen Sie sie in Ihrem Browser."},
        {"es", "Tovelisk sirve la página en {adresse}: ábrala en su navegador."},
        {"it", "Tovelisk serve la pagina all’indirizzo {adresse}: apritela nel vostro browser."}}},
      {Message::SansEcran,
       {{"fr", "Aucun écran disponible : Tovelisk fonctionne sans fenêtre."},
        {"en", "No display available: Tovelisk runs without a window."},
        {"de", "Kein Bildschirm verfügbar: Tovelisk läuft ohne Fenster."},
        {"es", "No hay pantalla disponible: Tovelisk funciona sin ventana."},
        {"it", "Nessuno schermo disponibile: Tovelisk funziona senza finestra."}}},
  };
  return t;
}

}  // namespace

std::string texteMessage(Message m, const std::string& langue) {
  const Table& t = textes().at(m);
  // The code must match a key exactly: "fr" finds the French text, while "pt" or "FR" finds
  // nothing and gets the English one.
  auto it = t.find(langue);
  // This has to be a copy, since the table is shared and constant. Only the first "47321" is
  // replaced, so a text should name the port once. The 5 is the length of those digits, not of the
  // new number: with port() at 8080, the English text reads "local port 8080 is used by another
  // program".
  std::string texte = it != t.end() ? it->second : t.at("en");
  // The texts name the default port; a port moved for tests is named instead.
  if (const auto p = texte.find("47321"); p != std::string::npos) texte.replace(p, 5, std::to_string(port()));
  return texte;
}

}  // namespace hote
