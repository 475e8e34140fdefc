// tovelisk-serveur: the service's server (accounts, data sync, company record,
// numbered quotes).
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

#include <httplib.h>

#include "api.hpp"
#include "depot.hpp"
#include "reglages.hpp"
#include "securite.hpp"

using namespace serveur;

int main(int argc, char** argv) {
  std::string erreur;
  const auto r = lireReglages(argc, argv, erreur);
  if (!r) {
    if (erreur.empty()) {
      std::fputs(kAide, stdout);
      return 0;
    }
    std::fprintf(stderr, "tovelisk-serveur : %s\n\n%s", erreur.c_str(), kAide);
    return 2;
  }
  // The year of a document number is the year in the service's time zone:
  // set once here, before any thread starts, then read with localtime_r.
  ::setenv("TZ", (":" + r->fuseau).c_str(), 1);
  ::tzset();
  // Signals go to one waiting thread, which stops the server cleanly.
  sigset_t signaux;
  sigemptyset(&signaux);
  sigaddset(&signaux, SIGINT);
  sigaddset(&signaux, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signaux, nullptr);
  signal(SIGPIPE, SIG_IGN);

  std::unique_ptr<Depot> depot;
  try {
    initialiserSecurite();
    if (!r->dossier.empty()) {
      std::filesystem::create_directories(r->dossier);
      ::chmod(r->dossier.c_str(), 0700);
      const auto fichier = (std::filesystem::path(r->dossier) / "tovelisk.sqlite").string();
      // Readers only: every write goes through the store's one writer connection.
      depot = std::make_unique<Depot>(baseSqlite(fichier), r->connexions ? r->connexions : 16);
    } else {
      depot = std::make_unique<Depot>(basePostgres(r->postgres), r->connexions ? r->connexions : 16);
    }
    depot->purgerIdempotence(std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count() -
                             90LL * 24 * 3600);
  } catch (const ErreurBase& e) {
    // The PostgreSQL message names the host and user, never the password.
    std::fprintf(stderr, "tovelisk-serveur : base inaccessible (%s) : %s\n", e.etat.c_str(), e.what());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tovelisk-serveur : %s\n", e.what());
    return 1;
  }

  std::unique_ptr<httplib::Server> svr;
  if (!r->certificat.empty()) {
    auto tls = std::make_unique<httplib::SSLServer>(r->certificat.c_str(), r->cle.c_str());
    if (!tls->is_valid()) {
      std::fprintf(stderr, "tovelisk-serveur : certificat ou clé illisible\n");
      return 1;
    }
    svr = std::move(tls);
  } else {
    svr = std::make_unique<httplib::Server>();
  }
  // The library serves each connection on one thread from its first request
  // to its close, idle keep-alive time included: a connection beyond the
  // thread count waits for another to close. So the count follows the
  // clients, not the cores: the thread of an idle connection costs memory,
  // not processor time.
  const int fils = r->fils;
  svr->new_task_queue = [fils] { return new httplib::ThreadPool(static_cast<size_t>(fils)); };
  svr->set_keep_alive_max_count(1000);
  svr->set_keep_alive_timeout(10);
  svr->set_read_timeout(20, 0);
  svr->set_write_timeout(20, 0);
  svr->set_payload_max_length(r->corpsMax);
  // SO_REUSEPORT (which the library would set) is left off: a second server
  // started by mistake on the same port must fail, not share the traffic.
  // TCP_NODELAY is inherited by accepted connections: an answer's headers and
  // body leave at once instead of waiting for the peer's delayed acknowledgement.
  socket_t ecoute = INVALID_SOCKET;
  svr->set_socket_options([&ecoute](socket_t s) {
    int oui = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &oui, sizeof oui);
    ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &oui, sizeof oui);
    ecoute = s;
  });
  installerApi(*svr, *depot, *r);

  int port = r->port;
  if (port == 0) {
    port = svr->bind_to_any_port(r->hote);
  } else if (!svr->bind_to_port(r->hote, port)) {
    port = -1;
  }
  if (port <= 0) {
    std::fprintf(stderr, "tovelisk-serveur : impossible d'écouter sur %s:%d\n", r->hote.c_str(), r->port);
    return 1;
  }
  // The library listens with a queue of 5 pending connections. Clients
  // reconnect all the time (a connection is closed after 1,000 requests or
  // 10 s idle); past 5 at once the system drops their opening packet and the
  // client waits a second before trying again. Listening again on the same
  // socket only lengthens its queue.
  if (ecoute != INVALID_SOCKET) ::listen(ecoute, SOMAXCONN);
  const std::string schema = r->certificat.empty() ? "http" : "https";
  const std::string hote = r->hote.find(':') != std::string::npos ? "[" + r->hote + "]" : r->hote;
  std::fprintf(stderr, "tovelisk-serveur : %s ; mots de passe : %s\n", depot->description().c_str(),
               parametresHachage().c_str());
  std::printf("tovelisk-serveur écoute sur %s://%s:%d\n", schema.c_str(), hote.c_str(), port);
  std::fflush(stdout);

  httplib::Server* s = svr.get();
  std::thread([s, signaux] {
    int sig = 0;
    sigwait(&signaux, &sig);
    s->stop();
  }).detach();
  svr->listen_after_bind();
  return 0;
}
