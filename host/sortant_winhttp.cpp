/*
 * Makes one outbound GET through WinHTTP and hands the answer to the caller's two handlers, first
 * the status with two headers, then the body piece by piece. Get opens session, connection and
 * request in that order under the mutex, then sends and receives without it, so that stop() on
 * another thread can take the lock while a call is blocked. A stop is final: the flag it sets
 * makes a later Get return false before opening anything. Text crosses the API's edge as UTF-16,
 * except request header lines, which are widened byte by byte.
 */
#include "sortant_winhttp.hpp"

#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "texte_win.hpp"

namespace hote {

namespace {

// Header bytes pass as they are: WinHTTP sends each character of a header
// as one byte (ISO-8859-1), so each byte becomes one character.
std::wstring octets(const std::string& t) {
  std::wstring w;
  w.reserve(t.size());
  // The step through unsigned char matters: where char is signed, byte 0xE9 would otherwise widen
  // to 0xFFE9 instead of 0x00E9.
  for (char c : t) w += static_cast<wchar_t>(static_cast<unsigned char>(c));
  return w;
}

// UTF-16 to UTF-8 in two calls: the first, given no buffer, returns the byte count, the second
// fills a string of that size. Empty text returns early because the API treats a length of 0 as an
// error.
std::string etroit(const std::wstring& w) {
  if (w.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
  std::string t(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), t.data(), n, nullptr, nullptr);
  return t;
}

// Reads one response header by asking for its size first. Sizes are in bytes, and the first one
// includes the terminator while the second does not: "text/html" asks for 20 bytes, gets a buffer
// of 11 characters, then comes back as 18 bytes, so 9 characters are kept.
std::wstring entete(HINTERNET requete, DWORD quoi) {
  DWORD taille = 0;
  WinHttpQueryHeaders(requete, quoi, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER, &taille,
                      WINHTTP_NO_HEADER_INDEX);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || taille == 0) return {};
  std::wstring w(taille / sizeof(wchar_t) + 1, L'\0');
  if (!WinHttpQueryHeaders(requete, quoi, WINHTTP_HEADER_NAME_BY_INDEX, w.data(), &taille, WINHTTP_NO_HEADER_INDEX)) {
    return {};
  }
  w.resize(taille / sizeof(wchar_t));
  return w;
}

// Compares header names without regard to case. Both texts must end together, so "User" does not
// match "User-Agent".
bool memeNom(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return i == a.size() && !b[i];
}

}  // namespace

struct ClientWinHttp::Poignees {
  HINTERNET session = nullptr, connexion = nullptr, requete = nullptr;
  void fermer() {
    // Children are closed before their parents. Each handle is set to null, so the destructor can
    // call this again after stop() without closing anything twice.
    for (HINTERNET* h : {&requete, &connexion, &session}) {
      if (*h) WinHttpCloseHandle(*h);
      *h = nullptr;
    }
  }
};

ClientWinHttp::ClientWinHttp(std::string hote, int port, bool https)
    : hote_(std::move(hote)), port_(port), https_(https) {}

ClientWinHttp::~ClientWinHttp() {
  std::lock_guard<std::mutex> l(m_);
  if (poignees_) poignees_->fermer();
}

void ClientWinHttp::stop() {
  std::lock_guard<std::mutex> l(m_);
  arrete_ = true;
  // Closing the handles makes a blocked call on them return at once.
  if (poignees_) poignees_->fermer();
}

bool ClientWinHttp::Get(const std::string& chemin, const httplib::Headers& entetes, httplib::ResponseHandler surReponse,
                        httplib::ContentReceiver surOctets) {
  std::string agent = "Tovelisk";
  for (const auto& [k, v] : entetes) {
    if (memeNom(k, "User-Agent")) agent = v;
  }
  {
    std::lock_guard<std::mutex> l(m_);
    // A stop() that came before this point wins here; one that comes during the set-up waits for
    // the lock and then closes the handles just opened.
    if (arrete_) return false;
    poignees_ = std::make_unique<Poignees>();
    Poignees& p = *poignees_;
    if (!proxy_.empty()) {
      const std::wstring proxy = large(proxy_);
      p.session = WinHttpOpen(large(agent).c_str(), WINHTTP_ACCESS_TYPE_NAMED_PROXY, proxy.c_str(), L"<local>", 0);
    } else {
      p.session = WinHttpOpen(large(agent).c_str(), WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                              WINHTTP_NO_PROXY_BYPASS, 0);
      // Before Windows 8.1: the proxy set for WinHTTP.
      if (!p.session) {
        p.session = WinHttpOpen(large(agent).c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                WINHTTP_NO_PROXY_BYPASS, 0);
      }
    }
    if (!p.session) return false;
    // The four limits are name resolution, connection, sending and receiving; the connection
    // timeout serves for the first two, each counted separately.
    WinHttpSetTimeouts(p.session, connexionMs_, connexionMs_, ecritureMs_, lectureMs_);
    p.connexion = WinHttpConnect(p.session, large(hote_).c_str(), static_cast<INTERNET_PORT>(port_), 0);
    if (!p.connexion) return false;
    p.requete = WinHttpOpenRequest(p.connexion, L"GET", large(chemin).c_str(), nullptr, WINHTTP_NO_REFERER,
                                   WINHTTP_DEFAULT_ACCEPT_TYPES,
                                   WINHTTP_FLAG_ESCAPE_DISABLE | WINHTTP_FLAG_ESCAPE_DISABLE_QUERY |
                                       (https_ ? WINHTTP_FLAG_SECURE : 0));
    if (!p.requete) return false;
    // No cookie store; redirects are the caller's, who checks each hop.
    DWORD sans = WINHTTP_DISABLE_COOKIES | WINHTTP_DISABLE_REDIRECTS | WINHTTP_DISABLE_KEEP_ALIVE;
    WinHttpSetOption(p.requete, WINHTTP_OPTION_DISABLE_FEATURE, &sans, sizeof sans);
    if (!proxyUtilisateur_.empty()) {
      const std::wstring u = large(proxyUtilisateur_), m = large(proxyMotDePasse_);
      WinHttpSetOption(p.requete, WINHTTP_OPTION_PROXY_USERNAME, const_cast<wchar_t*>(u.c_str()),
                       static_cast<DWORD>(u.size()));
      WinHttpSetOption(p.requete, WINHTTP_OPTION_PROXY_PASSWORD, const_cast<wchar_t*>(m.c_str()),
                       static_cast<DWORD>(m.size()));
    }
    // One request per connection, said as the other client says it.
    std::string lignes = "Connection: close\r\n";
    for (const auto& [k, v] : entetes) lignes += k + ": " + v + "\r\n";
    const std::wstring w = octets(lignes);
    WinHttpAddRequestHeaders(p.requete, w.c_str(), static_cast<DWORD>(w.size()),
                             WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE);
  }
  // The handle is only read from here on; stop() may close it under us,
  // which makes the blocked call fail.
  HINTERNET requete = poignees_->requete;
  if (!WinHttpSendRequest(requete, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
      !WinHttpReceiveResponse(requete, nullptr)) {
    return false;
  }
  DWORD statut = 0, taille = sizeof statut;
  if (!WinHttpQueryHeaders(requete, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                           WINHTTP_HEADER_NAME_BY_INDEX, &statut, &taille, WINHTTP_NO_HEADER_INDEX)) {
    return false;
  }

  httplib::Response rep;
  rep.status = static_cast<int>(statut);
  const std::string type = etroit(entete(requete, WINHTTP_QUERY_CONTENT_TYPE));
  // Only the status, Content-Type and Location reach the handler; an absent header is left out
  // rather than set empty.
  if (!type.empty()) rep.set_header("Content-Type", type);
  const std::string location = etroit(entete(requete, WINHTTP_QUERY_LOCATION));
  if (!location.empty()) rep.set_header("Location", location);
  if (surReponse && !surReponse(rep)) return false;
  std::vector<char> tampon(64 * 1024);
  for (;;) {
    // What has arrived, without waiting to fill the buffer: the body is
    // passed on as it comes.
    DWORD pret = 0, lus = 0;
    if (!WinHttpQueryDataAvailable(requete, &pret)) return false;
    if (pret == 0) return true;
    // Reads at most one buffer: with 100000 bytes ready, 65536 are read and passed on now, the
    // rest on later rounds.
    if (!WinHttpReadData(requete, tampon.data(), std::min<DWORD>(pret, static_cast<DWORD>(tampon.size())), &lus)) {
      return false;
    }
    if (lus == 0) return true;
    // A refusal by the receiver ends the request with false, as a transport failure does; only the
    // end of the body gives true.
    if (surOctets && !surOctets(tampon.data(), lus)) return false;
  }
}

}  // namespace hote
