// The window on Windows: Edge, which every Windows 10 and 11 machine has, in
// application mode (one window, no tabs nor address bar) with a profile of its
// own under the data folder. The host cannot drive it as it drives a view, so
// the window's script and the link opener come through the server (pont.hpp).
#include <windows.h>
#include <bcrypt.h>

#include <cstdlib>
#include <string>

#include "fenetre.hpp"

#include "texte_win.hpp"

namespace hote {

namespace {

bool existe(const std::wstring& chemin) {
  const DWORD a = GetFileAttributesW(chemin.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring variable(const wchar_t* nom) {
  const wchar_t* v = _wgetenv(nom);
  return v ? v : L"";
}

std::wstring cheminInscrit(HKEY racine) {
  wchar_t valeur[MAX_PATH * 2] = {};
  DWORD taille = sizeof valeur;
  if (RegGetValueW(racine, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\msedge.exe", nullptr,
                   RRF_RT_REG_SZ, nullptr, valeur, &taille) != ERROR_SUCCESS) {
    return {};
  }
  return valeur;
}

// msedge.exe: where Edge registers itself, then its usual folders.
// TOVELISK_NAVIGATEUR names another program (tests).
std::wstring trouverEdge() {
  if (std::wstring v = variable(L"TOVELISK_NAVIGATEUR"); !v.empty()) return v;
  for (HKEY racine : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    if (std::wstring c = cheminInscrit(racine); !c.empty() && existe(c)) return c;
  }
  for (const wchar_t* base : {L"ProgramFiles(x86)", L"ProgramFiles", L"LOCALAPPDATA"}) {
    const std::wstring d = variable(base);
    if (d.empty()) continue;
    const std::wstring c = d + L"\\Microsoft\\Edge\\Application\\msedge.exe";
    if (existe(c)) return c;
  }
  return {};
}

}  // namespace

std::string dossierDonneesUtilisateur() {
  const wchar_t* v = _wgetenv(L"LOCALAPPDATA");
  if (!v) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, v, -1, nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<std::size_t>(n > 0 ? n - 1 : 0), '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, v, -1, s.data(), n, nullptr, nullptr);
  return s;
}

// A Windows session always has its desktop.
bool affichageNomme() { return true; }
bool initialiserAffichage() { return true; }

Ecran ecranPrincipal() {
  Ecran e;
  e.largeur = GetSystemMetrics(SM_CXSCREEN);
  e.hauteur = GetSystemMetrics(SM_CYSCREEN);
  // GetDpiForSystem exists from Windows 10 (1607) on; older systems count 96.
  using Fonction = UINT(WINAPI*)();
  if (HMODULE user32 = GetModuleHandleW(L"user32.dll")) {
    if (auto f = reinterpret_cast<Fonction>(reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForSystem")))) {
      if (const UINT dpi = f()) e.dpi = static_cast<int>(dpi);
    }
  }
  return e;
}

void boiteMessage(const std::string& titre, const std::string& texte, bool erreur) {
  MessageBoxW(nullptr, large(texte).c_str(), large(titre).c_str(), MB_OK | (erreur ? MB_ICONERROR : MB_ICONINFORMATION));
}

std::string cleFenetre() {
  unsigned char octets[32];
  if (BCryptGenRandom(nullptr, octets, sizeof octets, BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0) return {};
  static const char hex[] = "0123456789abcdef";
  std::string cle;
  for (unsigned char o : octets) {
    cle += hex[o >> 4];
    cle += hex[o & 15];
  }
  return cle;
}

bool executerFenetre(const OptionsFenetre& o) {
  const std::wstring edge = trouverEdge();
  if (edge.empty()) return false;
  const Ecran e = ecranPrincipal();
  const Gabarit g = gabaritFenetre(e);
  // Edge reads sizes and positions in device-independent pixels.
  const int dpi = e.dpi > 0 ? e.dpi : 96;
  auto dip = [dpi](int v) { return std::to_wstring(v * 96 / dpi); };
  const int x = (e.largeur - g.largeur) / 2, y = (e.hauteur - g.hauteur) / 2;
  std::wstring ligne = argument(edge) + L" " + argument(L"--app=" + large(o.adresse)) + L" " +
                       argument(L"--user-data-dir=" + large(o.dossierDonnees) + L"\\Edge") +
                       L" --window-size=" + dip(g.largeur) + L"," + dip(g.hauteur) + L" --window-position=" + dip(x) +
                       L"," + dip(y) + L" --no-first-run --no-default-browser-check --disable-sync";

  // The window lives no longer than the host: Edge's processes are in a job
  // that ends with the host's last handle on it.
  HANDLE travail = CreateJobObjectW(nullptr, nullptr);
  if (travail) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limites{};
    limites.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(travail, JobObjectExtendedLimitInformation, &limites, sizeof limites);
  }
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, ligne.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr, &si, &pi)) {
    if (travail) CloseHandle(travail);
    return false;
  }
  if (travail) AssignProcessToJobObject(travail, pi.hProcess);
  ResumeThread(pi.hThread);
  CloseHandle(pi.hThread);
  // Edge that fails at once (a broken installation) counts as missing.
  const DWORD attente = WaitForSingleObject(pi.hProcess, 2000);
  DWORD code = 0;
  if (attente == WAIT_OBJECT_0 && GetExitCodeProcess(pi.hProcess, &code) && code != 0) {
    CloseHandle(pi.hProcess);
    if (travail) CloseHandle(travail);
    return false;
  }
  WaitForSingleObject(pi.hProcess, INFINITE);
  CloseHandle(pi.hProcess);
  if (travail) CloseHandle(travail);
  return true;
}

}  // namespace hote
