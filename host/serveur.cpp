#include "serveur.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "ecoute.hpp"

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

bool attendreSocket(int fd, short evenement, time_t sec, time_t usec) {
  pollfd p{fd, evenement, 0};
  const int ms = static_cast<int>(sec * 1000 + usec / 1000);
  for (;;) {
    int n = ::poll(&p, 1, ms);
    if (n < 0 && errno == EINTR) continue;
    return n > 0 && (p.revents & (evenement | POLLHUP | POLLERR));
  }
}

// A connection's stream, with a read buffer so that request lines are not
// read one byte per system call.
class Flux final : public httplib::Stream {
 public:
  Flux(int fd, time_t lectureSec, time_t ecritureSec) : fd_(fd), lecture_(lectureSec), ecriture_(ecritureSec) {}

  bool is_readable() const override { return debut_ < fin_ || attendreSocket(fd_, POLLIN, lecture_, 0); }
  bool is_writable() const override { return attendreSocket(fd_, POLLOUT, ecriture_, 0); }

  ssize_t read(char* ptr, size_t size) override {
    if (debut_ == fin_) {
      if (!is_readable()) return -1;
      ssize_t n;
      do n = ::recv(fd_, tampon_, sizeof tampon_, 0);
      while (n < 0 && errno == EINTR);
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
    ssize_t n;
    do n = ::send(fd_, ptr, size, MSG_NOSIGNAL);
    while (n < 0 && errno == EINTR);
    return n;
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override { adresse(true, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { adresse(false, ip, port); }
  socket_t socket() const override { return fd_; }

  // A further request may be read within `sec` seconds.
  bool requeteSuivante(time_t sec) const { return debut_ < fin_ || attendreSocket(fd_, POLLIN, sec, 0); }

 private:
  void adresse(bool distante, std::string& ip, int& port) const {
    sockaddr_storage a{};
    socklen_t n = sizeof a;
    int r = distante ? ::getpeername(fd_, reinterpret_cast<sockaddr*>(&a), &n)
                     : ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
    if (r != 0 || a.ss_family != AF_INET) return;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&a);
    char texte[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &v4->sin_addr, texte, sizeof texte);
    ip = texte;
    port = ntohs(v4->sin_port);
  }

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

Serveur::Serveur(const Fichiers& fichiers, const Relais& relais) : fichiers_(fichiers), relais_(relais) {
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
  sigset_t tous;
  sigfillset(&tous);
  pthread_sigmask(SIG_BLOCK, &tous, nullptr);
  svr_sock_ = socket;
  listen_after_bind();
}

bool Serveur::process_and_close_socket(socket_t sock) {
  ::fcntl(sock, F_SETFD, FD_CLOEXEC);
  // Headers and body leave in separate writes; without this the second one
  // waits for the peer's delayed acknowledgement (about 40 ms per answer).
  int oui = 1;
  ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &oui, sizeof oui);
  Flux flux(sock, read_timeout_sec_, write_timeout_sec_);
  t_connexion = sock;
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
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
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
  } else if (chemin == "/" || chemin == "/index.html") {
    fichiers_.page(res);
  } else if (t_horsLimites >= 0) {
    res.status = 416;
    res.set_header("Content-Range", "bytes */" + std::to_string(t_horsLimites));
  } else {
    fichiers_.servir(req, res);
  }
}

}  // namespace hote
