#pragma once

namespace hote {

// Script run at the creation of every document of the view, before the page's
// own scripts.
extern const char* const kScriptDebutDocument;

}  // namespace hote
