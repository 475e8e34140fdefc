// The one writer of an embedded store. Request threads hand their write
// transactions to it; it runs them in arrival order, as many as are waiting
// in one database transaction, each inside its own savepoint (so each stays
// all-or-nothing), and releases them together once that transaction is
// committed. On a store that flushes every commit to disk, one flush then
// serves the whole batch, and threads never queue on the file lock.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "base.hpp"

namespace serveur {

class Ecrivain {
 public:
  Ecrivain(std::unique_ptr<Connexion> c, std::size_t lotMax);
  ~Ecrivain();  // runs what is queued, then stops
  Ecrivain(const Ecrivain&) = delete;
  Ecrivain& operator=(const Ecrivain&) = delete;

  // Runs `travail` in the next batch and returns once its batch is committed.
  // `travail` returns true to undo its own changes. Rethrows what `travail`
  // threw, or the failure that kept its batch from being committed.
  void ecrire(const std::function<bool(Connexion&)>& travail);

 private:
  struct Demande {
    const std::function<bool(Connexion&)>* travail;
    std::exception_ptr erreur;
    bool fini = false;
    std::condition_variable fait;
  };
  void boucle();
  void executerLot(const std::vector<Demande*>& lot);

  std::unique_ptr<Connexion> c_;
  std::size_t lotMax_;
  std::mutex m_;
  std::condition_variable travail_;
  std::deque<Demande*> file_;
  bool arret_ = false;
  std::thread fil_;
};

}  // namespace serveur
