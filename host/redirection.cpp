/*
 * Turns the Location of a redirect into the next address to ask, or into nothing when it must not
 * be followed. suivreRedirection splits the text into scheme, authority, path and query, fills
 * what is absent from the address that answered, then resolves dot segments and escapes the
 * result. lireHotePort reads the authority, and the relay also uses it for configured origins and
 * proxies. The functions share no state, so a chain is followed by passing each result back in as
 * the next base.
 */
#include "redirection.hpp"

#include <algorithm>
#include <cctype>

#include "chemins.hpp"

namespace hote {

namespace {

// The five-digit cap keeps std::stoi from overflowing. `port` is written before the range check:
// "70000" stores 70000 and returns false, so the value counts only on true.
bool lirePort(const std::string& texte, int& port) {
  if (texte.empty() || texte.size() > 5 || texte.find_first_not_of("0123456789") != std::string::npos) return false;
  port = std::stoi(texte);
  return port > 0 && port < 65536;
}

std::string minuscules(std::string t) {
  // The unsigned char parameter matters: std::tolower is undefined for the negative values a plain
  // char can hold.
  std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
  return t;
}

// "." and ".." of a rooted path resolved as a browser does (a ".." never
// climbs above the root); repeated slashes stay, they may mean something.
std::string sansPoints(std::string_view entree) {
  std::string sortie;
  while (!entree.empty()) {
    if (entree.substr(0, 3) == "../") {
      entree.remove_prefix(3);
    } else if (entree.substr(0, 2) == "./") {
      entree.remove_prefix(2);
    } else if (entree.substr(0, 3) == "/./") {
      // Two of the three characters go, so the second slash stays to open the next segment.
      entree.remove_prefix(2);
    } else if (entree == "/.") {
      entree = "/";
    } else if (entree.substr(0, 4) == "/../" || entree == "/..") {
      entree = entree.size() == 3 ? std::string_view("/") : entree.substr(3);
      // Drops the last segment already written: for "/a/b/../c" the output "/a/b" becomes "/a",
      // then "/c" is appended, giving "/a/c".
      const std::size_t b = sortie.rfind('/');
      sortie.erase(b == std::string::npos ? 0 : b);
    } else if (entree == "." || entree == "..") {
      entree = {};
    } else {
      // Searching from index 1 keeps a leading slash with its segment and takes at least one
      // character, so the loop ends; "/a//b" is copied as "/a", "/" and "/b".
      std::size_t fin = entree.find('/', 1);
      if (fin == std::string_view::npos) fin = entree.size();
      sortie.append(entree.substr(0, fin));
      entree.remove_prefix(fin);
    }
  }
  return sortie.empty() || sortie[0] != '/' ? "/" + sortie : sortie;
}

// A query as it may stand on the request line: blanks, control bytes and
// bytes beyond ASCII escaped, everything else as the server wrote it.
std::string encoderRequete(std::string_view q) {
  static const char hex[] = "0123456789ABCDEF";
  std::string sortie;
  for (char ch : q) {
    const unsigned char c = static_cast<unsigned char>(ch);
    // "%" is left out on purpose, so escapes already present are not encoded twice; a space
    // becomes "%20" and byte 0xE9 becomes "%E9".
    if (c <= 0x20 || c >= 0x7f || c == '"' || c == '<' || c == '>') {
      sortie += '%';
      sortie += hex[c >> 4];
      sortie += hex[c & 15];
    } else {
      sortie += ch;
    }
  }
  return sortie;
}

}  // namespace

// Splits host from port: "[::1]:8080" gives "::1" and 8080. A bare IPv6 address such as "::1" is
// refused, since its last colon could not be told from a port separator. `hote` is written on
// success alone.
bool lireHotePort(const std::string& t, std::string& hote, int& port) {
  std::string h = t, p;
  if (!t.empty() && t[0] == '[') {
    std::size_t f = t.find(']');
    if (f == std::string::npos) return false;
    h = t.substr(1, f - 1);
    std::string r = t.substr(f + 1);
    if (!r.empty()) {
      if (r[0] != ':') return false;
      p = r.substr(1);
      if (p.empty()) return false;
    }
  } else if (std::size_t c = t.rfind(':'); c != std::string::npos) {
    h = t.substr(0, c);
    p = t.substr(c + 1);
    if (p.empty() || h.find(':') != std::string::npos) return false;
  }
  if (h.empty() || contientControle(h) || h.find_first_of("/?#@\\%") != std::string::npos) return false;
  if (!p.empty() && !lirePort(p, port)) return false;
  hote = h;
  return true;
}

bool estRedirection(int statut) {
  return statut == 301 || statut == 302 || statut == 303 || statut == 307 || statut == 308;
}

bool memeOrigine(const Adresse& a, const Adresse& b) {
  return a.https == b.https && a.port == b.port && minuscules(a.hote) == minuscules(b.hote);
}

std::optional<Adresse> suivreRedirection(const Adresse& depuis, std::string_view location) {
  // Surrounding blanks are tolerated, as browsers do; inner ones are escaped below.
  while (!location.empty() && (location.front() == ' ' || location.front() == '\t')) location.remove_prefix(1);
  while (!location.empty() && (location.back() == ' ' || location.back() == '\t')) location.remove_suffix(1);
  if (location.empty() || location.find_first_of("\r\n") != std::string_view::npos) return std::nullopt;
  // With no "#", find gives npos and the whole text stays. A lone fragment leaves an empty
  // reference, which resolves to the same path and query.
  location = location.substr(0, location.find('#'));

  Adresse vers = depuis;
  std::string_view reste = location;

  // A scheme: letters, digits, "+", "-", "." before the first ":" that comes
  // before any "/", "?".
  const std::size_t deuxPoints = reste.find(':');
  const std::size_t separateur = reste.find_first_of("/?");
  bool autorite = false;
  if (deuxPoints != std::string_view::npos && deuxPoints > 0 &&
      (separateur == std::string_view::npos || deuxPoints < separateur) &&
      std::isalpha(static_cast<unsigned char>(reste[0])) &&
      std::all_of(reste.begin(), reste.begin() + deuxPoints,
                  [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.'; })) {
    const std::string schema = minuscules(std::string(reste.substr(0, deuxPoints)));
    if (schema != "http" && schema != "https") return std::nullopt;
    reste.remove_prefix(deuxPoints + 1);
    if (reste.substr(0, 2) != "//") return std::nullopt;
    vers.https = schema == "https";
    autorite = true;
  } else if (reste.substr(0, 2) == "//") {
    autorite = true;
  }

  std::string chemin, requete;
  if (autorite) {
    reste.remove_prefix(2);
    const std::size_t fin = std::min(reste.find_first_of("/?"), reste.size());
    // Set before parsing because lireHotePort leaves the port alone when none is given; otherwise
    // the previous address's port would carry over to the new host.
    vers.port = vers.https ? 443 : 80;
    if (!lireHotePort(std::string(reste.substr(0, fin)), vers.hote, vers.port)) return std::nullopt;
    reste.remove_prefix(fin);
  }
  const std::size_t q = reste.find('?');
  chemin = std::string(reste.substr(0, q));
  const bool nouvelleRequete = q != std::string_view::npos;
  if (nouvelleRequete) requete = std::string(reste.substr(q + 1));

  if (!autorite) {
    const std::string_view base(depuis.cible);
    const std::string_view cheminBase = base.substr(0, base.find('?'));
    if (chemin.empty()) {
      // "?q" keeps the path; an empty reference keeps the query too.
      chemin = std::string(cheminBase);
      if (!nouvelleRequete && cheminBase.size() < base.size()) requete = std::string(base.substr(cheminBase.size() + 1));
    } else if (chemin[0] != '/') {
      // Keeps the base up to its last slash: "c" against "/a/b?x=1" becomes "/a/c".
      const std::size_t b = cheminBase.rfind('/');
      chemin = std::string(cheminBase.substr(0, b == std::string_view::npos ? 0 : b + 1)) + chemin;
    }
  }
  if (!echappementsValides(chemin) || !echappementsValides(requete)) return std::nullopt;

  // Never from TLS down to plain HTTP: what the page asked would travel in clear.
  if (depuis.https && !vers.https) return std::nullopt;

  // Dots are resolved after the merge, so "../" can climb through the base path. An absolute
  // address without a path gets "/" here.
  vers.cible = encoderChemin(sansPoints(chemin), true);
  if (!requete.empty()) vers.cible += "?" + encoderRequete(requete);
  return vers;
}

}  // namespace hote
