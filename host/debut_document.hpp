#pragma once

#include <string>

namespace hote {

// Script run at the creation of every document of the view, before the page's
// own scripts; `adresse` is the served origin with its final slash.
std::string scriptDebutDocument(const std::string& adresse);

}  // namespace hote
