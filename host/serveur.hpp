// The loopback server: host check, probe, page, relay and file service.
#pragma once

#include <httplib.h>

#include "fichiers.hpp"
#include "pont.hpp"
#include "relais.hpp"

namespace hote {

class Serveur : public httplib::Server {
 public:
  // `pont`: the window's bridge, when the window is a browser of the system.
  Serveur(const Fichiers& fichiers, const Relais& relais, const Pont* pont = nullptr);

  // Serves on `socket`, already bound and listening, until the process ends.
  void servir(int socket);

 private:
  // Each connection is read here rather than by the library so that a handler
  // knows its socket (the relay watches it to notice the page going away) and
  // request bodies, never needed, are never read.
  bool process_and_close_socket(socket_t sock) override;
  void repondre(const httplib::Request& req, httplib::Response& res);

  const Fichiers& fichiers_;
  const Relais& relais_;
  const Pont* pont_;
};

}  // namespace hote
