#include "ecoute.hpp"

#include <cstdlib>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <httplib.h>

namespace hote {

int port() {
  static const int p = [] {
    const char* v = std::getenv("TOVELISK_PORT");
    if (!v || !*v) return kPortDefaut;
    char* fin = nullptr;
    const long n = std::strtol(v, &fin, 10);
    return (*fin == '\0' && n >= 1024 && n <= 65535) ? static_cast<int>(n) : kPortDefaut;
  }();
  return p;
}

std::string adresse() { return "http://127.0.0.1:" + std::to_string(port()) + "/"; }

bool copieEnCours() {
  struct Etat {
    std::mutex m;
    std::condition_variable cv;
    bool fini = false;
    bool ok = false;
    httplib::Client client{kHoteBoucle, port()};
  };
  auto etat = std::make_shared<Etat>();
  etat->client.set_connection_timeout(2);
  etat->client.set_read_timeout(2);
  etat->client.set_write_timeout(2);
  // The request runs on its own thread so that the 2 s hold for the whole
  // exchange, not for each read; a late answer is simply ignored.
  std::thread([etat] {
    auto r = etat->client.Get(kCheminSonde);
    std::lock_guard<std::mutex> l(etat->m);
    etat->ok = r && r->body == "ok";
    etat->fini = true;
    etat->cv.notify_all();
  }).detach();
  std::unique_lock<std::mutex> l(etat->m);
  etat->cv.wait_for(l, std::chrono::seconds(2), [&] { return etat->fini; });
  bool ok = etat->fini && etat->ok;
  l.unlock();
  if (!ok) etat->client.stop();
  return ok;
}

}  // namespace hote
