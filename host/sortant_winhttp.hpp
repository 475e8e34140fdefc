// The relay's outbound client on Windows: WinHTTP, the system's own client,
// with the system's proxy settings and certificate store (there is no OpenSSL
// for this build). It offers the few calls of the library's client that the
// relay makes, so the relay reads the same on both systems.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include <httplib.h>

namespace hote {

class ClientWinHttp {
 public:
  ClientWinHttp(std::string hote, int port, bool https);
  ~ClientWinHttp();
  ClientWinHttp(const ClientWinHttp&) = delete;
  ClientWinHttp& operator=(const ClientWinHttp&) = delete;

  void set_connection_timeout(time_t sec, time_t usec = 0) { connexionMs_ = ms(sec, usec); }
  void set_read_timeout(time_t sec, time_t usec = 0) { lectureMs_ = ms(sec, usec); }
  void set_write_timeout(time_t sec, time_t usec = 0) { ecritureMs_ = ms(sec, usec); }
  void set_keep_alive(bool) {}  // one request per client
  void set_url_encode(bool) {}  // paths are always sent as given, already escaped
  void set_follow_location(bool) {}  // redirects are always the caller's
  void set_proxy(const std::string& hote, int port) { proxy_ = hote + ":" + std::to_string(port); }
  void set_proxy_basic_auth(const std::string& utilisateur, const std::string& motDePasse) {
    proxyUtilisateur_ = utilisateur;
    proxyMotDePasse_ = motDePasse;
  }

  // One GET of `chemin` (escaped path and query). False on a transport failure
  // or when a handler asked to stop.
  bool Get(const std::string& chemin, const httplib::Headers& entetes, httplib::ResponseHandler surReponse,
           httplib::ContentReceiver surOctets);
  // Cancels the request from another thread.
  void stop();

 private:
  static int ms(time_t sec, time_t usec) { return static_cast<int>(sec * 1000 + usec / 1000); }
  struct Poignees;

  std::string hote_;
  int port_;
  bool https_;
  int connexionMs_ = 15000, lectureMs_ = 15000, ecritureMs_ = 15000;
  std::string proxy_, proxyUtilisateur_, proxyMotDePasse_;
  std::mutex m_;
  bool arrete_ = false;
  std::unique_ptr<Poignees> poignees_;
};

}  // namespace hote
