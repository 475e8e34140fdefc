/* A stand-in for Edge in the Windows host's tests, cross-built by the test.
 * It writes its whole command line, in UTF-8 and ended by a line feed, to the
 * file beside it named as itself with ".txt" for ".exe", then stays open as a
 * browser window would (the host waits for its window to close) until a file
 * named as itself with ".fin" appears beside it, for a minute at most. */
#include <windows.h>

#include <wchar.h>

int main(void) {
  wchar_t journal[MAX_PATH];
  DWORD n = GetModuleFileNameW(NULL, journal, MAX_PATH);
  if (n < 4 || n >= MAX_PATH) return 2;
  wcscpy(journal + n - 3, L"txt");

  const wchar_t* ligne = GetCommandLineW();
  int taille = WideCharToMultiByte(CP_UTF8, 0, ligne, -1, NULL, 0, NULL, NULL);
  char* texte = HeapAlloc(GetProcessHeap(), 0, (SIZE_T)taille + 1);
  if (!texte) return 2;
  WideCharToMultiByte(CP_UTF8, 0, ligne, -1, texte, taille, NULL, NULL);
  texte[taille - 1] = '\n';

  /* Written under another name, then renamed: the test never reads half a line. */
  wchar_t provisoire[MAX_PATH + 4];
  wcscpy(provisoire, journal);
  wcscat(provisoire, L".tmp");
  HANDLE f = CreateFileW(provisoire, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  if (f == INVALID_HANDLE_VALUE) return 2;
  DWORD ecrits = 0;
  BOOL ok = WriteFile(f, texte, (DWORD)taille, &ecrits, NULL) && ecrits == (DWORD)taille;
  CloseHandle(f);
  if (!ok || !MoveFileExW(provisoire, journal, MOVEFILE_REPLACE_EXISTING)) return 2;

  wchar_t fin[MAX_PATH];
  wcscpy(fin, journal);
  wcscpy(fin + n - 3, L"fin");
  for (int i = 0; i < 600 && GetFileAttributesW(fin) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(100);
  return 0;
}
