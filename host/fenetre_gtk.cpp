// The window on Linux: GTK 3 and WebKitGTK 4.1.
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fenetre.hpp"

namespace hote {

namespace {

// A variable that is set but empty counts as absent.
bool nomme(const char* variable) {
  const char* v = std::getenv(variable);
  return v && *v;
}

// Shared by the callbacks, which receive its address as their user data. It lives on the stack of
// executerFenetre, so it is valid only while that function runs.
struct Etat {
  const OptionsFenetre* options = nullptr;
  GtkWidget* fenetre = nullptr;
  GtkWidget* vue = nullptr;
  // Source id of the one-second closing timer; 0 means that no close is pending.
  guint delaiFermeture = 0;
};

// Receives what the page posts through qvOuvrirLien. Anything but a string is dropped. The value
// belongs to the result and is not released here, while the text made from it is a copy to free.
void surMessage(WebKitUserContentManager*, WebKitJavascriptResult* resultat, gpointer donnees) {
  auto* etat = static_cast<Etat*>(donnees);
  JSCValue* valeur = webkit_javascript_result_get_js_value(resultat);
  if (!jsc_value_is_string(valeur)) return;
  gchar* texte = jsc_value_to_string(valeur);
  if (etat->options->ouvrirLien) etat->options->ouvrirLien(texte);
  g_free(texte);
}

// No second window or pop-up, whatever the page tries.
GtkWidget* surCreation(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

std::string dossierTelechargements() {
  // May be null when the user has no such folder configured; the string stays GLib's, unlike the
  // one built below, which has to be freed.
  const gchar* d = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  if (d && *d) return d;
  gchar* defaut = g_build_filename(g_get_home_dir(), "Downloads", nullptr);
  std::string s = defaut;
  g_free(defaut);
  return s;
}

// The name the page suggests, reduced to a plain file name in the folder.
std::string nomSur(const gchar* suggere) {
  std::string nom = suggere ? suggere : "";
  if (std::size_t b = nom.find_last_of('/'); b != std::string::npos) nom.erase(0, b + 1);
  // A leading dot would make a hidden file: ".profile" becomes "telechargement.profile", and an
  // empty name "telechargement".
  if (nom.empty() || nom == "." || nom == ".." || nom[0] == '.') nom = "telechargement" + nom;
  return nom;
}

// "devis.pdf", then "devis (1).pdf", "devis (2).pdf"...: an earlier file is never overwritten.
std::string cheminLibre(const std::string& dossier, const std::string& nom) {
  std::size_t point = nom.rfind('.');
  // Without an extension the number goes at the end: "notes" gives "notes (1)". Only the last dot
  // counts, so "a.tar.gz" gives "a.tar (1).gz".
  if (point == 0 || point == std::string::npos) point = nom.size();
  for (int i = 0;; ++i) {
    std::string essai = i == 0 ? nom : nom.substr(0, point) + " (" + std::to_string(i) + ")" + nom.substr(point);
    gchar* chemin = g_build_filename(dossier.c_str(), essai.c_str(), nullptr);
    std::string s = chemin;
    g_free(chemin);
    // The search gives up at " (10000)" and returns that name even if it is taken; the overwrite
    // ban set in surDestination then still protects the file.
    if (!g_file_test(s.c_str(), G_FILE_TEST_EXISTS) || i > 9999) return s;
  }
}

gboolean surDestination(WebKitDownload* telechargement, gchar* suggere, gpointer) {
  const std::string dossier = dossierTelechargements();
  g_mkdir_with_parents(dossier.c_str(), 0700);
  const std::string chemin = cheminLibre(dossier, nomSur(suggere));
  // This WebKitGTK API takes the destination as a URI, not as a path. When the conversion fails,
  // the download is cancelled.
  gchar* uri = g_filename_to_uri(chemin.c_str(), nullptr, nullptr);
  if (uri) {
    webkit_download_set_allow_overwrite(telechargement, FALSE);
    webkit_download_set_destination(telechargement, uri);
    g_free(uri);
  } else {
    webkit_download_cancel(telechargement);
  }
  // TRUE tells WebKit that the destination has been dealt with here.
  return TRUE;
}

void surTelechargement(WebKitWebContext*, WebKitDownload* telechargement, gpointer) {
  g_signal_connect(telechargement, "decide-destination", G_CALLBACK(surDestination), nullptr);
}

// Passes the window's focus on to the view, so that typing reaches the page; FALSE lets GTK carry
// on with its own handling.
gboolean surFocus(GtkWidget*, GdkEvent*, gpointer donnees) {
  gtk_widget_grab_focus(static_cast<Etat*>(donnees)->vue);
  return FALSE;
}

// Closing the window first lets the page hear that it is going (it writes what
// it still holds), then the view asks to close; a page that does not answer
// within a second is closed all the same.
void detruireFenetre(Etat* etat) {
  // A page that closes in time gets here before the timer fires; left running, the timer would
  // call back on a window already gone.
  if (etat->delaiFermeture) g_source_remove(etat->delaiFermeture);
  etat->delaiFermeture = 0;
  GtkWidget* f = etat->fenetre;
  // Cleared before the destruction, so that a repeated call or a late signal finds no window to
  // act on.
  etat->fenetre = nullptr;
  if (f) gtk_widget_destroy(f);
}

gboolean surDelaiFermeture(gpointer donnees) {
  auto* etat = static_cast<Etat*>(donnees);
  // Forgotten first so that detruireFenetre does not remove this source itself; the return value
  // ends it.
  etat->delaiFermeture = 0;
  detruireFenetre(etat);
  return G_SOURCE_REMOVE;
}

void surVueFermee(WebKitWebView*, gpointer donnees) { detruireFenetre(static_cast<Etat*>(donnees)); }

// Starts the timer, then asks the page to close: either surVueFermee or surDelaiFermeture destroys
// the window, whichever comes first. Further requests while the timer runs change nothing.
gboolean surDemandeFermeture(GtkWidget*, GdkEvent*, gpointer donnees) {
  auto* etat = static_cast<Etat*>(donnees);
  if (!etat->delaiFermeture && etat->vue) {
    etat->delaiFermeture = g_timeout_add(1000, surDelaiFermeture, etat);
    webkit_web_view_try_close(WEBKIT_WEB_VIEW(etat->vue));
  }
  // TRUE stops GTK from destroying the window at once, before the page has answered.
  return TRUE;
}

// GLib calls this from the main loop, not from the signal handler, so GTK calls are allowed.
// gtk_window_close raises "delete-event" and so takes the path of surDemandeFermeture. The source
// is kept, since executerFenetre removes it by its id.
gboolean surSignal(gpointer donnees) {
  auto* etat = static_cast<Etat*>(donnees);
  if (etat->fenetre) gtk_window_close(GTK_WINDOW(etat->fenetre));
  return G_SOURCE_CONTINUE;
}

// Prints one line per probe, "sonde" with the JSON result or "sonde-erreur" with the message,
// flushed at once so that a reader on a pipe need not wait.
void surResultatSonde(GObject* vue, GAsyncResult* resultat, gpointer) {
  GError* erreur = nullptr;
  JSCValue* valeur = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(vue), resultat, &erreur);
  if (!valeur) {
    std::printf("sonde-erreur %s\n", erreur ? erreur->message : "?");
    g_clear_error(&erreur);
  } else {
    gchar* json = jsc_value_to_json(valeur, 0);
    std::printf("sonde %s\n", json ? json : "null");
    g_free(json);
    g_object_unref(valeur);
  }
  std::fflush(stdout);
}

void surChargement(WebKitWebView* vue, WebKitLoadEvent evenement, gpointer donnees) {
  auto* etat = static_cast<Etat*>(donnees);
  if (evenement != WEBKIT_LOAD_FINISHED || etat->options->sonde.empty()) return;
  // The script is run as the body of an async function: it must use "return" to give a result, and
  // a promise is awaited.
  webkit_web_view_call_async_javascript_function(vue, etat->options->sonde.c_str(), -1, nullptr, nullptr, nullptr,
                                                 nullptr, surResultatSonde, etat);
}

GdkPixbuf* icone(std::string_view png) {
  if (png.empty()) return nullptr;
  GdkPixbufLoader* lecteur = gdk_pixbuf_loader_new();
  GdkPixbuf* image = nullptr;
  if (gdk_pixbuf_loader_write(lecteur, reinterpret_cast<const guchar*>(png.data()), png.size(), nullptr) &&
      gdk_pixbuf_loader_close(lecteur, nullptr)) {
    image = gdk_pixbuf_loader_get_pixbuf(lecteur);
    // The image belongs to the loader; this extra reference keeps it alive after the loader is
    // released, and the caller must drop it.
    if (image) g_object_ref(image);
  }
  g_object_unref(lecteur);
  return image;
}

}  // namespace

std::string dossierDonneesUtilisateur() { return g_get_user_data_dir(); }

// Empty because the host binds the link opener into the view itself, as the message handler
// qvOuvrirLien.
std::string cleFenetre() { return {}; }

bool affichageNomme() { return nomme("DISPLAY") || nomme("WAYLAND_DISPLAY"); }

// Unlike gtk_init, this reports a failure instead of ending the program.
bool initialiserAffichage() { return gtk_init_check(nullptr, nullptr); }

Ecran ecranPrincipal() {
  Ecran e;
  GdkDisplay* affichage = gdk_display_get_default();
  GdkMonitor* moniteur = affichage ? gdk_display_get_primary_monitor(affichage) : nullptr;
  // Some displays, Wayland ones among them, may name no primary monitor; the first one then
  // serves. With no monitor at all the size stays 0 by 0.
  if (!moniteur && affichage && gdk_display_get_n_monitors(affichage) > 0) {
    moniteur = gdk_display_get_monitor(affichage, 0);
  }
  if (moniteur) {
    GdkRectangle r;
    gdk_monitor_get_geometry(moniteur, &r);
    e.largeur = r.width;
    e.hauteur = r.height;
  }
  // The font resolution stands for the system DPI; unset, it reads -1.
  GdkScreen* ecran = gdk_screen_get_default();
  const double resolution = ecran ? gdk_screen_get_resolution(ecran) : -1;
  e.dpi = resolution > 0 ? static_cast<int>(std::lround(resolution)) : 96;
  return e;
}

void boiteMessage(const std::string& titre, const std::string& texte, bool erreur) {
  // The text goes in as an argument of "%s", so a percent sign in it is not read as a format.
  GtkWidget* boite = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, erreur ? GTK_MESSAGE_ERROR : GTK_MESSAGE_INFO,
                                            GTK_BUTTONS_OK, "%s", texte.c_str());
  gtk_window_set_title(GTK_WINDOW(boite), titre.c_str());
  gtk_window_set_position(GTK_WINDOW(boite), GTK_WIN_POS_CENTER);
  gtk_dialog_run(GTK_DIALOG(boite));
  gtk_widget_destroy(boite);
  while (gtk_events_pending()) gtk_main_iteration();
}

// Sets up storage, messages and script before the view, then the window around it, and blocks in
// gtk_main until the window is destroyed. The display must already be initialised.
bool executerFenetre(const OptionsFenetre& options) {
  Etat etat;
  // Only a pointer is kept, so the options must outlive the loop.
  etat.options = &options;

  g_mkdir_with_parents(options.dossierDonnees.c_str(), 0700);
  gchar* cache = g_build_filename(options.dossierDonnees.c_str(), "cache", nullptr);
  WebKitWebsiteDataManager* donnees = webkit_website_data_manager_new(
      "base-data-directory", options.dossierDonnees.c_str(), "base-cache-directory", cache, nullptr);
  g_free(cache);
  WebKitWebContext* contexte = webkit_web_context_new_with_website_data_manager(donnees);
  g_object_unref(donnees);
  g_signal_connect(contexte, "download-started", G_CALLBACK(surTelechargement), nullptr);

  WebKitUserContentManager* contenu = webkit_user_content_manager_new();
  // Connected before the handler is registered so that no message is missed. The part after "::"
  // must equal the registered name.
  g_signal_connect(contenu, "script-message-received::qvOuvrirLien", G_CALLBACK(surMessage), &etat);
  webkit_user_content_manager_register_script_message_handler(contenu, "qvOuvrirLien");
  // Goes into the top frame only, ahead of the page's own scripts; embedded frames do not get it.
  WebKitUserScript* script =
      webkit_user_script_new(options.scriptDebut.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(contenu, script);
  webkit_user_script_unref(script);

  WebKitSettings* reglages = webkit_settings_new_with_settings(
      "enable-developer-extras", FALSE, "javascript-can-open-windows-automatically", FALSE, nullptr);

  GtkWidget* vue = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", contexte, "user-content-manager",
                                           contenu, "settings", reglages, nullptr));
  g_object_unref(reglages);
  g_object_unref(contenu);
  if (!vue) {
    g_object_unref(contexte);
    return false;
  }
  etat.vue = vue;
  g_signal_connect(vue, "create", G_CALLBACK(surCreation), nullptr);
  g_signal_connect(vue, "load-changed", G_CALLBACK(surChargement), &etat);

  GtkWidget* fenetre = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  etat.fenetre = fenetre;
  gtk_window_set_title(GTK_WINDOW(fenetre), options.titre.c_str());
  const Gabarit g = gabaritFenetre(ecranPrincipal());
  gtk_window_set_default_size(GTK_WINDOW(fenetre), g.largeur, g.hauteur);
  GdkGeometry minimum{};
  minimum.min_width = g.minLargeur;
  minimum.min_height = g.minHauteur;
  gtk_window_set_geometry_hints(GTK_WINDOW(fenetre), nullptr, &minimum, GDK_HINT_MIN_SIZE);
  gtk_window_set_position(GTK_WINDOW(fenetre), GTK_WIN_POS_CENTER);
  if (GdkPixbuf* image = icone(options.icone)) {
    gtk_window_set_icon(GTK_WINDOW(fenetre), image);
    g_object_unref(image);
  }
  gtk_container_add(GTK_CONTAINER(fenetre), vue);
  g_signal_connect(fenetre, "focus-in-event", G_CALLBACK(surFocus), &etat);
  g_signal_connect(fenetre, "delete-event", G_CALLBACK(surDemandeFermeture), &etat);
  g_signal_connect(vue, "close", G_CALLBACK(surVueFermee), &etat);
  // Both ways of closing end in "destroy", which is what makes gtk_main return.
  g_signal_connect(fenetre, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  // A termination request closes the window as the user would, so that the
  // view ends cleanly and keeps what the page stored.
  guint sigterm = g_unix_signal_add(SIGTERM, surSignal, &etat);
  guint sigint = g_unix_signal_add(SIGINT, surSignal, &etat);

  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(vue), options.adresse.c_str());
  gtk_widget_show_all(fenetre);
  gtk_widget_grab_focus(vue);
  gtk_main();

  // Both sources hold the address of etat, so they must go before this function returns.
  g_source_remove(sigterm);
  g_source_remove(sigint);
  etat.fenetre = nullptr;
  g_object_unref(contexte);
  while (gtk_events_pending()) gtk_main_iteration();
  return true;
}

}  // namespace hote
