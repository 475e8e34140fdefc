/*
 * Lends database connections under a cap: prendre reuses an idle one, opens another while below
 * the maximum, or waits until rendre brings one back or frees a place.
 */
#include "base.hpp"

namespace serveur {

Reserve::Pret Reserve::prendre() {
  std::unique_lock<std::mutex> l(m_);
  cv_.wait(l, [&] { return !libres_.empty() || ouvertes_ < maximum_; });
  if (!libres_.empty()) {
    auto c = std::move(libres_.back());
    libres_.pop_back();
    return Pret(*this, std::move(c));
  }
  // Counted before unlocking, so other threads cannot exceed the maximum during the slow opening.
  ++ouvertes_;
  l.unlock();
  try {
    return Pret(*this, base_.ouvrir());
  } catch (...) {
    std::lock_guard<std::mutex> g(m_);
    --ouvertes_;
    cv_.notify_one();
    throw;
  }
}

void Reserve::rendre(std::unique_ptr<Connexion> c) {
  const bool garder = c && c->saine();
  if (!garder) c.reset();
  std::lock_guard<std::mutex> l(m_);
  if (garder) {
    libres_.push_back(std::move(c));
  } else {
    --ouvertes_;
  }
  cv_.notify_one();
}

}  // namespace serveur
