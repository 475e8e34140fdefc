// Texts the host shows itself, in the user's language.
#pragma once

#include <string>

namespace hote {

enum class Message {
  Deja,       // another copy already runs
  Port,       // the port is held by another program
  Webview2,   // the browser view cannot be created
  Adresse,    // serving only: the address to open ("{adresse}" is replaced)
  SansEcran,  // no display: serving only
};

// Two lower-case letters: on Linux from the first non-empty of LANGUAGE,
// LC_ALL, LC_MESSAGES and LANG; on Windows from the first of the user's
// preferred interface languages. "en" when none gives at least two characters.
std::string langueUtilisateur();

// The text in that language; English stands in for any language without one.
std::string texteMessage(Message m, const std::string& langue);

}  // namespace hote
