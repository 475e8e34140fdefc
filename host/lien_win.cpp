// Starting the link handler on Windows: the shell's URL handler, or the
// program named by the settings.
#include "lien.hpp"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

namespace hote {

namespace {

std::wstring large(const std::string& t) {
  if (t.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, t.data(), static_cast<int>(t.size()), nullptr, 0);
  std::wstring w(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, t.data(), static_cast<int>(t.size()), w.data(), n);
  return w;
}

// One argument of a command line, quoted as the C runtime reads it back.
std::wstring argument(const std::wstring& a) {
  std::wstring q = L"\"";
  std::size_t barres = 0;
  for (wchar_t c : a) {
    if (c == L'\\') {
      ++barres;
    } else if (c == L'"') {
      q.append(barres * 2 + 1, L'\\');
      barres = 0;
    } else {
      barres = 0;
    }
    q += c;
  }
  q.append(barres, L'\\');
  return q + L"\"";
}

}  // namespace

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
