#include "relais.hpp"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#endif

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "chemins.hpp"
#include "prise.hpp"
#include "redirection.hpp"
#ifdef _WIN32
#include "sortant_winhttp.hpp"
#endif

namespace hote {

#ifdef _WIN32
// No OpenSSL here: the system's own client, with its proxy and certificate store.
using ClientSortant = ClientWinHttp;
#else
using ClientSortant = httplib::ClientImpl;
#endif

namespace {

using Horloge = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Bytes of an upstream body passed on; the rest is dropped without notice.
constexpr std::size_t kPlafond = 4194304;
// Bytes read ahead of the page at most: the body is streamed, never held whole.
constexpr std::size_t kAvance = 256 * 1024;
// Hops of a redirect chain followed at most, as the usual HTTP clients do.
constexpr int kSautsMax = 20;

void erreur(httplib::Response& res, int statut, const char* code) {
  res.status = statut;
  res.set_content(std::string("{\"error\":\"") + code + "\"}", "application/json");
}

const char* env(const char* a, const char* b) {
  for (const char* nom : {a, b}) {
    const char* v = std::getenv(nom);
    if (v && *v) return v;
  }
  return nullptr;
}

bool estBoucle(const std::string& hote) {
  if (hote == "localhost" || hote == "::1") return true;
  in_addr a{};
  return inet_pton(AF_INET, hote.c_str(), &a) == 1 && (ntohl(a.s_addr) >> 24) == 127;
}

Relais::Origine lireOrigine(std::string t) {
  Relais::Origine o;
  if (t.rfind("https://", 0) == 0) {
    o.https = true;
    o.port = 443;
    t.erase(0, 8);
  } else if (t.rfind("http://", 0) == 0) {
    o.port = 80;
    t.erase(0, 7);
  } else {
    return o;
  }
  if (!t.empty() && t.back() == '/') t.pop_back();
  if (!lireHotePort(t, o.hote, o.port)) return o;
  // In clear only to this machine: the Societe.com key travels in a header.
  o.valide = o.https || estBoucle(o.hote);
  return o;
}

bool exclu(const std::string& hote, const char* liste) {
  if (!liste) return false;
  std::string l = liste;
  for (char& c : l) {
    if (c == ' ') c = ',';
  }
  std::size_t i = 0;
  while (i <= l.size()) {
    std::size_t j = l.find(',', i);
    if (j == std::string::npos) j = l.size();
    std::string e = l.substr(i, j - i);
    i = j + 1;
    if (e.empty()) continue;
    if (e == "*") return true;
    if (e[0] != '[' && e.find(':') == e.rfind(':') && e.find(':') != std::string::npos) e = e.substr(0, e.find(':'));
    if (!e.empty() && e[0] == '.') e.erase(0, 1);
    if (hote == e || (hote.size() > e.size() && hote.compare(hote.size() - e.size(), e.size(), e) == 0 &&
                      hote[hote.size() - e.size() - 1] == '.')) {
      return true;
    }
  }
  return false;
}

std::string decoder(const std::string& t) { return httplib::detail::decode_url(t, false); }

// The proxy settings of the environment, as the usual HTTP clients read them.
void appliquerProxy(Relais::Origine& o) {
  if (!o.valide || estBoucle(o.hote)) return;
  const char* p = o.https ? env("HTTPS_PROXY", "https_proxy") : env("HTTP_PROXY", "http_proxy");
  if (!p || exclu(o.hote, env("NO_PROXY", "no_proxy"))) return;
  std::string t = p;
  if (t.rfind("http://", 0) == 0) t.erase(0, 7);
  else if (t.find("://") != std::string::npos) return;  // only plain HTTP proxies are spoken
  if (std::size_t f = t.find('/'); f != std::string::npos) t.erase(f);
  if (std::size_t a = t.rfind('@'); a != std::string::npos) {
    std::string ident = t.substr(0, a);
    t.erase(0, a + 1);
    std::size_t c = ident.find(':');
    o.proxyUtilisateur = decoder(ident.substr(0, c));
    if (c != std::string::npos) o.proxyMotDePasse = decoder(ident.substr(c + 1));
  }
  int port = 80;
  if (lireHotePort(t, o.proxyHote, port)) o.proxyPort = port;
  else o.proxyHote.clear();
}

// One relayed request, shared by the outbound thread and the inbound answer.
struct Echange {
  std::mutex m;
  std::condition_variable cv;
  bool entetes = false;  // upstream status and headers are known
  bool fini = false;     // the outbound request returned
  bool rompu = false;    // ... on a transport failure before the body's end
  bool annule = false;
  int statut = 0;
  std::string type;
  std::deque<std::string> morceaux;
  std::size_t enAvance = 0;
  std::size_t recus = 0;
  std::shared_ptr<ClientSortant> client;  // of the hop under way
  Horloge::time_point limite;
  int connexion = -1;

  void annuler() {
    std::shared_ptr<ClientSortant> c;
    {
      std::lock_guard<std::mutex> l(m);
      annule = true;
      c = client;
    }
    cv.notify_all();
    if (c) c->stop();
  }

  // The client of the next hop, unless the exchange was cancelled meanwhile.
  bool prendre(std::shared_ptr<ClientSortant> c) {
    std::lock_guard<std::mutex> l(m);
    if (annule) return false;
    client = std::move(c);
    return true;
  }

  // Waits until `pret` holds; false when the time limit passes, the page goes
  // away or the exchange was cancelled first.
  template <class Pret>
  bool attendre(std::unique_lock<std::mutex>& l, Pret pret) {
    while (!pret()) {
      const auto maintenant = Horloge::now();
      if (annule || maintenant >= limite) return false;
      cv.wait_until(l, std::min(limite, maintenant + 100ms));
      if (!pret() && connexionPartie(connexion)) return false;
    }
    return true;
  }
};

void remplacer(httplib::Response& res, const char* cle, const std::string& valeur) {
  res.headers.erase(cle);
  res.set_header(cle, valeur);
}

}  // namespace

Relais::Relais(const Reglages& reglages)
    : delai_(std::chrono::milliseconds(static_cast<long long>(reglages.delaiRelais * 1000 + 0.5))) {
  for (const auto& [cle, origine] : reglages.origines) {
    Origine o = lireOrigine(origine);
    appliquerProxy(o);
    services_[cle] = o;
  }
}

void Relais::traiter(const httplib::Request& req, httplib::Response& res, int connexion) const {
  if (req.method != "GET") return erreur(res, 405, "method");

  // The path in its escaped form, as received, and the raw query.
  const std::size_t q = req.target.find('?');
  std::string_view chemin(req.target);
  chemin = chemin.substr(0, q);
  const std::string requete = q == std::string::npos ? std::string() : req.target.substr(q + 1);
  if (chemin.substr(0, 5) == "/api/") chemin.remove_prefix(5);
  const std::size_t barre = chemin.find('/');
  const std::string cle(chemin.substr(0, barre));
  const std::string reste = barre == std::string_view::npos ? std::string() : std::string(chemin.substr(barre + 1));

  auto service = services_.find(cle);
  if (service == services_.end() || reste.find("..") != std::string::npos) return erreur(res, 404, "service");
  const Origine& configure = service->second;

  std::string cible = nettoyerChemin("/" + reste);
  if (!reste.empty() && reste.back() == '/' && cible.back() != '/') cible += '/';
  if (!configure.valide || contientControle(cible) || !echappementsValides(cible) || contientControle(requete) ||
      requete.find('#') != std::string::npos) {
    return erreur(res, 400, "url");
  }
  cible = encoderChemin(cible, true);
  if (!requete.empty()) cible += "?" + requete;

  auto e = std::make_shared<Echange>();
  e->connexion = connexion;
  e->limite = Horloge::now() + delai_;

  const Adresse origine{configure.https, configure.hote, configure.port, cible};
  const std::string autorisation = req.get_header_value("X-Authorization");
  const auto delai = delai_;

  std::thread([e, configuree = configure, origine, autorisation, delai] {
    // Redirects are followed here, hop by hop, rather than by the client: the
    // service key goes only to the configured origin, and a hop from TLS to
    // plain HTTP ends the exchange as an unreachable service.
    Adresse adresse = origine;
    bool reussi = false;
    bool redirige = false;
    for (int saut = 0; saut <= kSautsMax; ++saut) {
      Relais::Origine o = configuree;
      if (saut > 0) {
        o = Relais::Origine{};
        o.valide = true;
        o.https = adresse.https;
        o.hote = adresse.hote;
        o.port = adresse.port;
        appliquerProxy(o);
      }
#ifdef _WIN32
      auto client = std::make_shared<ClientSortant>(o.hote, o.port, o.https);
#else
      std::shared_ptr<ClientSortant> client;
      if (o.https) client = std::make_shared<httplib::SSLClient>(o.hote, o.port);
      else client = std::make_shared<httplib::ClientImpl>(o.hote, o.port);
#endif
      const auto s = std::chrono::duration_cast<std::chrono::seconds>(delai);
      const auto us = std::chrono::duration_cast<std::chrono::microseconds>(delai - s);
      client->set_connection_timeout(s.count(), us.count());
      client->set_read_timeout(s.count(), us.count());
      client->set_write_timeout(s.count(), us.count());
      client->set_keep_alive(false);
      // The target is already in its escaped form; encoding it again would change the query.
      client->set_url_encode(false);
      client->set_follow_location(false);
      if (!o.proxyHote.empty()) {
        client->set_proxy(o.proxyHote, o.proxyPort);
        if (!o.proxyUtilisateur.empty()) client->set_proxy_basic_auth(o.proxyUtilisateur, o.proxyMotDePasse);
      }
      if (!e->prendre(client)) break;

      httplib::Headers entetes{{"Accept", "application/json"}, {"User-Agent", "Tovelisk/1.18 (Windows)"}};
      if (!autorisation.empty() && memeOrigine(adresse, origine)) entetes.emplace("X-Authorization", autorisation);

      std::string location;
      redirige = false;
      reussi = static_cast<bool>(client->Get(
          adresse.cible, entetes,
          [&](const httplib::Response& rep) {
            if (estRedirection(rep.status) && rep.has_header("Location")) {
              // Its body is of no use: the connection is dropped at once.
              location = rep.get_header_value("Location");
              redirige = true;
              return false;
            }
            std::lock_guard<std::mutex> l(e->m);
            e->statut = rep.status;
            e->type = rep.get_header_value("Content-Type");
            e->entetes = true;
            e->cv.notify_all();
            return !e->annule;
          },
          [e](const char* octets, std::size_t n) {
            std::unique_lock<std::mutex> l(e->m);
            e->cv.wait(l, [&] { return e->annule || e->enAvance < kAvance; });
            if (e->annule) return false;
            const std::size_t k = std::min(n, kPlafond - e->recus);
            if (k > 0) {
              e->morceaux.emplace_back(octets, k);
              e->enAvance += k;
              e->recus += k;
              e->cv.notify_all();
            }
            // Stopping here closes the upstream body: nothing past the cap is read.
            return e->recus < kPlafond;
          }));
      if (!redirige) break;
      auto suivante = suivreRedirection(adresse, location);
      if (!suivante) break;
      adresse = *suivante;
    }
    std::lock_guard<std::mutex> l(e->m);
    e->fini = true;
    e->rompu = (redirige || !reussi) && e->recus < kPlafond;
    e->cv.notify_all();
  }).detach();

  std::unique_lock<std::mutex> l(e->m);
  if (!e->attendre(l, [&] { return e->entetes || e->fini; }) || !e->entetes) {
    l.unlock();
    e->annuler();
    return erreur(res, 504, "unreachable");
  }
  res.status = e->statut;
  remplacer(res, "Cache-Control", "no-store");
  const std::string type = e->type.empty() ? "application/json" : e->type;
  l.unlock();
  // These answers carry no body: a chunked one would break the connection.
  if (e->statut < 200 || e->statut == 204 || e->statut == 304) {
    e->annuler();
    return;
  }

  res.set_chunked_content_provider(
      type,
      [e](std::size_t, httplib::DataSink& sink) {
        std::vector<std::string> lot;
        bool rompu = false;
        {
          std::unique_lock<std::mutex> verrou(e->m);
          if (!e->attendre(verrou, [&] { return !e->morceaux.empty() || e->fini; })) return false;
          for (auto& m : e->morceaux) lot.push_back(std::move(m));
          e->morceaux.clear();
          e->enAvance = 0;
          rompu = e->rompu;
          e->cv.notify_all();
        }
        for (const std::string& m : lot) {
          if (!sink.write(m.data(), m.size())) return false;
        }
        if (lot.empty()) {
          // A body cut by a failure is not passed off as complete: the
          // connection is dropped instead of ending the chunked body.
          if (rompu) return false;
          sink.done();
        }
        return true;
      },
      // On every way out the outbound request is stopped and its body closed.
      [e](bool) { e->annuler(); });
}

}  // namespace hote
