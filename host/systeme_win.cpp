/*
 * Windows side of the process set-up, the endless wait and the data folder's path, three functions
 * that share no state.
 */
#include "systeme.hpp"

#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>

namespace hote {

void preparerProcessus() {
  // The texts are UTF-8 with "\n" line ends, as on Linux: no translation.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  SetConsoleOutputCP(CP_UTF8);
}

void servirSansFin() {
  for (;;) Sleep(INFINITE);
}

std::string dossierDonnees() {
  const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
  if (!local || !*local) return "Quilventaro";
  const int n = WideCharToMultiByte(CP_UTF8, 0, local, -1, nullptr, 0, nullptr, nullptr);
  // With length -1, n counts the terminator, so the text is one byte shorter; a failed conversion
  // (n = 0) leaves it empty.
  std::string dossier(static_cast<std::size_t>(n > 0 ? n - 1 : 0), '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, local, -1, dossier.data(), n, nullptr, nullptr);
  return dossier + "\\Quilventaro";
}

}  // namespace hote
