#pragma once

#include <string>

namespace hote {

// Script run at the creation of every document of the view, before the page's
// own scripts; `adresse` is the served origin with its final slash. Without
// `cle` the link opener is the view's message channel (WebKitGTK); with it,
// the server's bridge path, which only a page holding the secret can use.
std::string scriptDebutDocument(const std::string& adresse, const std::string& cle = "");

}  // namespace hote
