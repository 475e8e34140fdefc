// Process-wide pieces that differ between Linux and Windows.
#pragma once

#include <string>

namespace hote {

// Before anything else runs: a write to a closed connection must not end the
// process (Linux); standard output and error carry the texts' bytes as they
// are (Windows).
void preparerProcessus();

// Serving only: the main thread waits while the server thread works, until
// the process is ended from outside.
[[noreturn]] void servirSansFin();

// The browser view's data folder, `Quilventaro` under LOCALAPPDATA.
std::string dossierDonnees();

}  // namespace hote
