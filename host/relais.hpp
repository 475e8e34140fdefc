// Relay of read-only look-ups to the outside company-directory services, so
// that the page never calls them across origins itself.
#pragma once

#include <chrono>
#include <map>
#include <string>

#include <httplib.h>

#include "reglages.hpp"

namespace hote {

class Relais {
 public:
  explicit Relais(const Reglages& reglages);

  // Answers a request whose decoded path begins with "/api/". `connexion` is
  // the inbound socket: when the page goes away, the outbound request is
  // cancelled.
  void traiter(const httplib::Request& req, httplib::Response& res, int connexion) const;

  struct Origine {
    bool valide = false;
    bool https = false;
    std::string hote;  // as given, brackets removed for IPv6
    int port = 0;
    std::string proxyHote;  // empty: direct
    int proxyPort = 0;
    std::string proxyUtilisateur, proxyMotDePasse;
  };

 private:
  std::map<std::string, Origine> services_;
  std::chrono::milliseconds delai_;
};

}  // namespace hote
