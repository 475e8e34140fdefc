/*
 * Handles request paths as plain text, without touching the disk: one function resolves a path
 * element by element, another escapes it byte by byte, and two checks scan a text and stop at the
 * first offending byte. No state is kept between calls.
 */
#include "chemins.hpp"

#include <cctype>
#include <vector>

namespace hote {

std::string nettoyerChemin(std::string_view chemin) {
  std::vector<std::string_view> pile;
  std::size_t i = 0;
  // The bound is inclusive so that the text after the last slash is taken too; i ends at size + 1.
  // "/a//b/../c" leaves a and c on the stack, hence "/a/c".
  while (i <= chemin.size()) {
    std::size_t j = chemin.find('/', i);
    if (j == std::string_view::npos) j = chemin.size();
    std::string_view element = chemin.substr(i, j - i);
    if (element == "..") {
      // At the root there is nothing to drop: "/../a" gives "/a".
      if (!pile.empty()) pile.pop_back();
    } else if (!element.empty() && element != ".") {
      pile.push_back(element);
    }
    i = j + 1;
  }
  std::string propre;
  for (std::string_view e : pile) {
    propre += '/';
    propre += e;
  }
  return propre.empty() ? "/" : propre;
}

static bool garde(unsigned char c) {
  // Unreserved characters, sub-delimiters, ":" "@" and the separator "/".
  return std::isalnum(c) || std::string_view("-._~!$&'()*+,;=:@/").find(static_cast<char>(c)) !=
                                std::string_view::npos;
}

std::string encoderChemin(std::string_view chemin, bool garderEchappements) {
  static const char hex[] = "0123456789ABCDEF";
  std::string sortie;
  sortie.reserve(chemin.size());
  for (char ch : chemin) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (garde(c) || (garderEchappements && c == '%')) {
      sortie += ch;
    } else {
      sortie += '%';
      // High half first: the UTF-8 bytes of "é" become "%C3%A9".
      sortie += hex[c >> 4];
      sortie += hex[c & 15];
    }
  }
  return sortie;
}

bool echappementsValides(std::string_view texte) {
  for (std::size_t i = 0; i < texte.size(); ++i) {
    if (texte[i] != '%') continue;
    // Both digits must fit in the text: "%4" fails, "%41" passes.
    if (i + 2 >= texte.size()) return false;
    if (!std::isxdigit(static_cast<unsigned char>(texte[i + 1])) ||
        !std::isxdigit(static_cast<unsigned char>(texte[i + 2]))) {
      return false;
    }
    i += 2;
  }
  return true;
}

bool contientControle(std::string_view texte) {
  for (char ch : texte) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c == 0x7f) return true;
  }
  return false;
}

}  // namespace hote
