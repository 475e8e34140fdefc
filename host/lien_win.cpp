// Starting the link handler on Windows: the shell's URL handler, or the
// program named by the settings.
#include "lien.hpp"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include "texte_win.hpp"

namespace hote {

void ouvrirLien(const std::string& texte, const std::string& programme) {
  if (!lienAccepte(texte)) return;
  const std::wstring adresse = large(texte), prog = large(programme);
  // Both return once the handler is started; nothing waits for it to end.
  if (prog.empty()) {
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    ShellExecuteW(nullptr, L"open", adresse.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    if (SUCCEEDED(com)) CoUninitialize();
    return;
  }
  std::wstring ligne = argument(prog) + L" " + argument(adresse);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (CreateProcessW(nullptr, ligne.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
}

}  // namespace hote
