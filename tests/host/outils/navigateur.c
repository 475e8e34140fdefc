/* A stand-in for Edge in the Windows host's tests, cross-built by the test.
 * Beside it, files named as itself with another extension than ".exe" steer
 * it: it writes its whole command line, in UTF-8 and ended by a line feed, to
 * ".txt"; with ".panne" there it then ends at once with an error, as a broken
 * installation would; otherwise it stays open as a browser window would (the
 * host waits for its window to close) until ".fin" appears, for a minute at
 * most. */
#include <windows.h>

#include <wchar.h>

static wchar_t base[MAX_PATH];
static size_t longueur;

/* The path beside the program with `extension` for "exe". */
static const wchar_t* voisin(const wchar_t* extension) {
  static wchar_t chemin[MAX_PATH + 8];
  wcscpy(chemin, base);
  wcscpy(chemin + longueur, extension);
  return chemin;
}

static int existe(const wchar_t* chemin) { return GetFileAttributesW(chemin) != INVALID_FILE_ATTRIBUTES; }

int main(void) {
  DWORD n = GetModuleFileNameW(NULL, base, MAX_PATH);
  if (n < 4 || n >= MAX_PATH) return 2;
  longueur = n - 3;
  base[longueur] = 0;

  const wchar_t* ligne = GetCommandLineW();
  int taille = WideCharToMultiByte(CP_UTF8, 0, ligne, -1, NULL, 0, NULL, NULL);
  char* texte = HeapAlloc(GetProcessHeap(), 0, (SIZE_T)taille);
  if (!texte) return 2;
  WideCharToMultiByte(CP_UTF8, 0, ligne, -1, texte, taille, NULL, NULL);
  texte[taille - 1] = '\n';

  /* Written under another name, then renamed: the test never reads half a line. */
  wchar_t journal[MAX_PATH + 8];
  wcscpy(journal, voisin(L"txt"));
  HANDLE f = CreateFileW(voisin(L"tmp"), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  if (f == INVALID_HANDLE_VALUE) return 2;
  DWORD ecrits = 0;
  BOOL ok = WriteFile(f, texte, (DWORD)taille, &ecrits, NULL) && ecrits == (DWORD)taille;
  CloseHandle(f);
  if (!ok || !MoveFileExW(voisin(L"tmp"), journal, MOVEFILE_REPLACE_EXISTING)) return 2;

  if (existe(voisin(L"panne"))) return 3;
  for (int i = 0; i < 600 && !existe(voisin(L"fin")); ++i) Sleep(100);
  return 0;
}
