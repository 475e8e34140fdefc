// Texts at the Windows API's edge: UTF-8 to UTF-16, and one argument of a
// command line quoted as the C runtime and Chromium read it back.
#pragma once

#include <windows.h>

#include <string>

namespace hote {

inline std::wstring large(const std::string& t) {
  if (t.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, t.data(), static_cast<int>(t.size()), nullptr, 0);
  std::wstring w(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, t.data(), static_cast<int>(t.size()), w.data(), n);
  return w;
}

inline std::wstring argument(const std::wstring& a) {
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

}  // namespace hote
