// tovelisk: one copy per machine, the loopback server on a background thread,
// and the application window on the main thread.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "debut_document.hpp"
#include "ecoute.hpp"
#include "fenetre.hpp"
#include "fichiers.hpp"
#include "lien.hpp"
#include "magasin.hpp"
#include "messages.hpp"
#include "pont.hpp"
#include "reglages.hpp"
#include "relais.hpp"
#include "serveur.hpp"
#include "systeme.hpp"

namespace {

using namespace hote;

constexpr const char* kTitre = "Tovelisk";
constexpr const char* kPageWebView2 = "https://developer.microsoft.com/microsoft-edge/webview2/";

// The message on standard error, and in a message box when a window may be shown.
void signaler(Message m, const std::string& langue, const Reglages& r, bool erreur) {
  const std::string texte = texteMessage(m, langue);
  std::fprintf(stderr, "%s\n", texte.c_str());
  std::fflush(stderr);
  if (!r.sansFenetre && affichageNomme() && initialiserAffichage()) boiteMessage(kTitre, texte, erreur);
}

std::string lireFichier(const std::string& chemin) {
  std::ifstream f(chemin, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

[[noreturn]] void terminer(int code) {
  std::fflush(nullptr);
  // The server thread ends with the process; there is nothing to shut down.
  std::_Exit(code);
}

}  // namespace

int main(int argc, char** argv) {
  preparerProcessus();
  const Reglages r = lireReglages(argc, argv);
  if (r.aide) {
    std::fputs(texteAide(), stdout);
    return 0;
  }
  if (!r.erreur.empty()) {
    std::fprintf(stderr, "tovelisk: cannot use %s\n%s", r.erreur.c_str(), texteAide());
    return 2;
  }
  if (r.tailleDemandee) {
    const Gabarit g = gabaritFenetre(*r.tailleDemandee);
    std::printf("%dx%d min %dx%d\n", g.largeur, g.hauteur, g.minLargeur, g.minHauteur);
    return 0;
  }
  const std::string langue = langueUtilisateur();

  const int ecoute = lierPort();
  if (ecoute < 0) {
    const bool deja = copieEnCours();
    signaler(deja ? Message::Deja : Message::Port, langue, r, !deja);
    terminer(deja ? 0 : 1);
  }

  static const Fichiers fichiers(Magasin::embarque());
  static const Relais relais(r);
  // A window that is a browser of the system reaches the host through the
  // server, with a secret of this run (none for a view the host drives).
  const std::string cle = r.sansFenetre ? std::string() : cleFenetre();
  static const Pont pont(cle, fichiers.textePage(), scriptDebutDocument(adresse(), cle),
                         [ouvreur = r.ouvreur](const std::string& a) { ouvrirLien(a, ouvreur); });
  static Serveur serveur(fichiers, relais, cle.empty() ? nullptr : &pont);
  std::thread([ecoute] { serveur.servir(ecoute); }).detach();

  bool fenetre = !r.sansFenetre;
  if (fenetre && !(affichageNomme() && initialiserAffichage())) {
    std::fprintf(stderr, "%s\n", texteMessage(Message::SansEcran, langue).c_str());
    fenetre = false;
  }
  if (!fenetre) {
    std::string ligne = texteMessage(Message::Adresse, langue);
    ligne.replace(ligne.find("{adresse}"), 9, adresse());
    std::printf("%s\n", ligne.c_str());
    std::fflush(nullptr);
    servirSansFin();
  }

  OptionsFenetre o;
  o.titre = kTitre;
  o.adresse = cle.empty() ? adresse() + "index.html" : adresse() + "__tovelisk/fenetre?cle=" + cle;
  o.dossierDonnees = dossierDonnees();
  o.scriptDebut = scriptDebutDocument(adresse());
  if (const std::string_view* png = Magasin::embarque().fichier("icone.png")) o.icone = *png;
  o.ouvrirLien = [ouvreur = r.ouvreur](const std::string& adresse) { ouvrirLien(adresse, ouvreur); };
  if (!r.sonde.empty()) o.sonde = lireFichier(r.sonde);
  if (!executerFenetre(o)) {
    signaler(Message::Webview2, langue, r, true);
    ouvrirLien(kPageWebView2, r.ouvreur);
    terminer(1);
  }
  terminer(0);
}
