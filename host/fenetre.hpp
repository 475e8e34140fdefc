// The application window, behind an interface of our own so that each
// platform (WebKitGTK here, a WebView2 layer on Windows) implements it alone.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace hote {

struct Ecran {
  int largeur = 0;
  int hauteur = 0;
  int dpi = 96;
};

struct Gabarit {
  int largeur, hauteur;         // window size
  int minLargeur, minHauteur;   // minimum size
};

// Window size from the screen and the system DPI, in integer arithmetic with
// truncating division; a DPI of 0 or less counts as 96.
Gabarit gabaritFenetre(const Ecran& ecran);

struct OptionsFenetre {
  std::string titre;
  std::string adresse;          // page loaded at start (the bridge's address when there is a secret)
  std::string dossierDonnees;   // the view's persistent storage
  std::string scriptDebut;      // runs at the creation of every document
  std::string_view icone;       // PNG bytes
  std::function<void(const std::string&)> ouvrirLien;  // bound into the page as qvOuvrirLien
  std::string sonde;            // tests only: script evaluated after each load, result on stdout
};

// --- implemented by the platform layer ---

// The user's folder for application data (where the data folder goes when
// LOCALAPPDATA is not set).
std::string dossierDonneesUtilisateur();
// A display is named in the environment.
bool affichageNomme();
// Connects to the display; false when that fails.
bool initialiserAffichage();
// Primary screen size and system DPI (after initialiserAffichage).
Ecran ecranPrincipal();
// Modal message box with the caption given; blocks until closed.
void boiteMessage(const std::string& titre, const std::string& texte, bool erreur);
// A secret of this run, when the window is a browser of the system that reaches
// the host through the server (see pont.hpp); empty when the host drives the
// view itself and binds the link opener into it.
std::string cleFenetre();
// Opens the window with the browser view and runs its loop until the user
// closes it. False when the browser view cannot be created.
bool executerFenetre(const OptionsFenetre& options);

}  // namespace hote
