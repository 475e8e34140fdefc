#include "serveur.hpp"

#include <algorithm>
#include <cstring>

#include "ecoute.hpp"
#include "prise.hpp"

namespace hote {

namespace {

// The connection served by this thread, whether it must close after the
// current answer (its request carried a body that was not read), and the size
// of the file whose requested ranges cannot be satisfied (-1: none).
thread_local int t_connexion = -1;
thread_local bool t_fermer = false;
thread_local long long t_horsLimites = -1;
thread_local int t_statut = 0;

// More ranges than this and the file is sent whole, as a server may.
constexpr std::size_t kPlagesMax = 16;

// Rewrites the requested ranges as absolute [premier, dernier] within a file
// of `taille` bytes, as the library expects them. False when none can be met.
bool bornerPlages(httplib::Ranges& plages, long long taille) {
  httplib::Ranges bornees;
  for (auto [premier, dernier] : plages) {
    if (premier < 0) {  // the last `dernier` bytes
      if (dernier <= 0 || taille == 0) continue;
      premier = std::max<long long>(0, taille - dernier);
      dernier = taille - 1;
    } else {
      if (premier >= taille || (dernier >= 0 && dernier < premier)) continue;
      if (dernier < 0 || dernier >= taille) dernier = taille - 1;
    }
    bornees.emplace_back(premier, dernier);
  }
  plages = bornees;
  return !plages.empty();
}

// A connection's stream, with a read buffer so that request lines are not
// read one byte per system call.
class Flux final : public httplib::Stream {
 public:
  Flux(int fd, time_t lectureSec, time_t ecritureSec) : fd_(fd), lecture_(lectureSec), ecriture_(ecritureSec) {}

  bool is_readable() const override { return debut_ < fin_ || attendrePrise(fd_, true, ms(lecture_)); }
  bool is_writable() const override { return attendrePrise(fd_, false, ms(ecriture_)); }

  ssize_t read(char* ptr, size_t size) override {
    if (debut_ == fin_) {
      if (!is_readable()) return -1;
      const long n = recevoirPrise(fd_, tampon_, sizeof tampon_);
      if (n <= 0) return n;
      debut_ = 0;
      fin_ = static_cast<size_t>(n);
    }
    const size_t k = std::min(size, fin_ - debut_);
    std::memcpy(ptr, tampon_ + debut_, k);
    debut_ += k;
    return static_cast<ssize_t>(k);
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (!is_writable()) return -1;
    return envoyerPrise(fd_, ptr, size);
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override { adressePrise(fd_, true, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { adressePrise(fd_, false, ip, port); }
  socket_t socket() const override { return static_cast<socket_t>(fd_); }

  // A further request may be read within `sec` seconds.
  bool requeteSuivante(time_t sec) const { return debut_ < fin_ || attendrePrise(fd_, true, ms(sec)); }

 private:
  static int ms(time_t sec) { return static_cast<int>(sec * 1000); }

  int fd_;
  time_t lecture_, ecriture_;
  char tampon_[16384];
  size_t debut_ = 0, fin_ = 0;
};

void remplacer(httplib::Response& res, const char* cle, const char* valeur) {
  res.headers.erase(cle);
  res.set_header(cle, valeur);
}

bool estStatique(const std::string& p) {
  return p != "/" && p != "/index.html" && p != kCheminSonde && p.rfind("/api/", 0) != 0;
}

bool portaitCorps(const httplib::Request& req) {
  return req.has_header("Transfer-Encoding") ||
         (req.has_header("Content-Length") && req.get_header_value("Content-Length") != "0");
}

}  // namespace

Serveur::Serveur(const Fichiers& fichiers, const Relais& relais, const Pont* pont)
    : fichiers_(fichiers), relais_(relais), pont_(pont) {
  // Idle keep-alive connections each hold a worker; a page load opens several.
  new_task_queue = [] { return new httplib::ThreadPool(32); };
  set_keep_alive_max_count(100);
  // The status of each answer, so that a connection whose request the parser
  // refused is closed rather than read on as if it were sound.
  set_logger([](const httplib::Request&, const httplib::Response& res) { t_statut = res.status; });
  set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    repondre(req, res);
    return HandlerResponse::Handled;
  });
}

void Serveur::servir(int socket) {
  // Signals are for the window thread; an interrupted accept would stop the server.
  bloquerSignaux();
  svr_sock_ = static_cast<socket_t>(socket);
  listen_after_bind();
}

bool Serveur::process_and_close_socket(socket_t sock) {
  const int prise = static_cast<int>(sock);
  preparerConnexion(prise);
  Flux flux(prise, read_timeout_sec_, write_timeout_sec_);
  t_connexion = prise;
  bool ok = true;
  for (size_t reste = keep_alive_max_count_; reste > 0 && is_running(); --reste) {
    if (reste != keep_alive_max_count_ && !flux.requeteSuivante(keep_alive_timeout_sec_)) break;
    t_fermer = false;
    t_horsLimites = -1;
    t_statut = 0;
    bool fermee = false;
    ok = process_request(flux, reste == 1 || t_fermer, fermee, [this](httplib::Request& req) {
      // Answers are never compressed: on loopback that gains nothing and costs
      // far more than sending the bytes.
      req.headers.erase("Accept-Encoding");
      if (req.ranges.empty()) return;
      // Byte ranges are for embedded files only; the page, the probe, the
      // relay and redirects always answer whole.
      const long long taille = estStatique(req.path) ? fichiers_.tailleServie(req.path) : -1;
      if (taille < 0 || req.ranges.size() > kPlagesMax) {
        req.ranges.clear();
      } else if (!bornerPlages(req.ranges, taille)) {
        req.ranges.clear();
        t_horsLimites = taille;
      }
    });
    const bool refusee = t_statut == 400 || t_statut == 413 || t_statut == 414 || t_statut == 416 || t_statut == 431;
    if (!ok || fermee || t_fermer || refusee) break;
  }
  t_connexion = -1;
  fermerPrise(prise);
  return ok;
}

void Serveur::repondre(const httplib::Request& req, httplib::Response& res) {
  if (portaitCorps(req)) {
    // No answer needs a request body, so it is never read; the connection
    // cannot carry another request after it.
    t_fermer = true;
    if (req.get_header_value("Connection") != "close") res.set_header("Connection", "close");
  }
  // Pages of other sites can reach this port through any name that resolves
  // to the loopback address; only the two names of this origin get an answer.
  static const std::string suffixe = ":" + std::to_string(port());
  const std::string hote = req.get_header_value("Host");
  if (req.get_header_value_count("Host") != 1 || (hote != "127.0.0.1" + suffixe && hote != "localhost" + suffixe)) {
    res.status = 403;
    res.set_content("refusé\n", "text/plain; charset=utf-8");
    return;
  }
  remplacer(res, "Cache-Control", "no-cache");
  remplacer(res, "X-Content-Type-Options", "nosniff");

  const std::string& chemin = req.path;
  if (chemin == kCheminSonde) {
    res.status = 200;
    res.set_content("ok", "text/plain; charset=utf-8");
  } else if (chemin.rfind("/api/", 0) == 0) {
    relais_.traiter(req, res, t_connexion);
  } else if (pont_ && chemin.rfind(Pont::kPrefixe, 0) == 0 && pont_->traiter(req, res)) {
    // answered by the window's bridge
  } else if (chemin == "/" || chemin == "/index.html") {
    if (!pont_ || !pont_->page(req, res)) fichiers_.page(res);
  } else if (t_horsLimites >= 0) {
    res.status = 416;
    res.set_header("Content-Range", "bytes */" + std::to_string(t_horsLimites));
  } else {
    fichiers_.servir(req, res);
  }
}

}  // namespace hote
