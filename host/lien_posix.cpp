// Starting the link handler on Linux.
#include "lien.hpp"

#include <csignal>

#include <glib.h>

namespace hote {

static void enfant(gpointer) {
  // The host ignores SIGPIPE; the handler it starts should not inherit that.
  std::signal(SIGPIPE, SIG_DFL);
}

void ouvrirLien(const std::string& texte, const std::string& programme) {
  if (!lienAccepte(texte)) return;
  gchar* argv[] = {const_cast<gchar*>(programme.c_str()), const_cast<gchar*>(texte.c_str()), nullptr};
  // Without G_SPAWN_DO_NOT_REAP_CHILD GLib detaches the child itself, so no
  // zombie is left behind and nothing waits for it.
  GError* erreur = nullptr;
  if (!g_spawn_async(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, enfant, nullptr, nullptr, &erreur)) {
    g_clear_error(&erreur);
  }
}

}  // namespace hote
