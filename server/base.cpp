/*
 * Lends pooled connections: prendre reuses a free one, opens one in a counted place or queues, and
 * the destructor of Pret gives it back through rendre, which serves the queue first.
 */
#include "base.hpp"

namespace serveur {

Reserve::Pret Reserve::prendre() {
  std::unique_lock<std::mutex> l(m_);
  if (attente_.empty()) {
    if (!libres_.empty()) {
      auto c = std::move(libres_.back());
      libres_.pop_back();
      return Pret(*this, std::move(c));
    }
    if (ouvertes_ < maximum_) {
      ++ouvertes_;
      l.unlock();
      return ouvrir();
    }
  }
  Attente a;
  attente_.push_back(&a);
  a.cv.wait(l, [&] { return a.servie; });
  if (a.c) return Pret(*this, std::move(a.c));
  l.unlock();
  return ouvrir();
}

Reserve::Pret Reserve::ouvrir() {
  try {
    return Pret(*this, base_.ouvrir());
  } catch (...) {
    // Gives up the place counted before opening, or passes it to the oldest waiter, who then opens
    // its own.
    rendre(nullptr);
    throw;
  }
}

void Reserve::rendre(std::unique_ptr<Connexion> c) {
  // Closed before the lock is taken, so a slow close delays nobody.
  if (c && !c->saine()) c.reset();
  std::lock_guard<std::mutex> l(m_);
  if (!attente_.empty()) {
    // Under the lock: the waiter cannot leave (and destroy its Attente)
    // before it is notified.
    Attente* a = attente_.front();
    attente_.pop_front();
    a->c = std::move(c);
    a->servie = true;
    a->cv.notify_one();
  } else if (c) {
    libres_.push_back(std::move(c));
  } else {
    --ouvertes_;
  }
}

}  // namespace serveur
