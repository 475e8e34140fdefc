#include "ecrivain.hpp"

namespace serveur {

Ecrivain::Ecrivain(std::unique_ptr<Connexion> c, std::size_t lotMax)
    : c_(std::move(c)), lotMax_(lotMax ? lotMax : 1), fil_([this] { boucle(); }) {}

Ecrivain::~Ecrivain() {
  {
    std::lock_guard<std::mutex> l(m_);
    arret_ = true;
  }
  travail_.notify_one();
  fil_.join();
}

void Ecrivain::ecrire(const std::function<bool(Connexion&)>& travail) {
  Demande d;
  d.travail = &travail;
  std::unique_lock<std::mutex> l(m_);
  file_.push_back(&d);
  if (file_.size() == 1) travail_.notify_one();
  d.fait.wait(l, [&] { return d.fini; });
  l.unlock();
  if (d.erreur) std::rethrow_exception(d.erreur);
}

void Ecrivain::boucle() {
  std::vector<Demande*> lot;
  lot.reserve(lotMax_);
  for (;;) {
    {
      std::unique_lock<std::mutex> l(m_);
      travail_.wait(l, [&] { return arret_ || !file_.empty(); });
      if (file_.empty()) return;
      while (!file_.empty() && lot.size() < lotMax_) {
        lot.push_back(file_.front());
        file_.pop_front();
      }
    }
    executerLot(lot);
    {
      // Under the lock: a requester woken by chance must not see `fini` and
      // leave (destroying its Demande) before it is notified.
      std::lock_guard<std::mutex> l(m_);
      for (auto* d : lot) {
        d->fini = true;
        d->fait.notify_one();
      }
    }
    lot.clear();
  }
}

void Ecrivain::executerLot(const std::vector<Demande*>& lot) {
  std::exception_ptr commun;
  try {
    c_->debutEcriture();
  } catch (...) {
    commun = std::current_exception();
  }
  for (std::size_t i = 0; i < lot.size() && !commun; ++i) {
    Demande& d = *lot[i];
    try {
      c_->executer("SAVEPOINT ecriture", {});
    } catch (...) {
      commun = std::current_exception();
      break;
    }
    try {
      if ((*d.travail)(*c_)) c_->executer("ROLLBACK TO ecriture", {});
      c_->executer("RELEASE ecriture", {});
    } catch (...) {
      d.erreur = std::current_exception();
      // Some failures (disk full, I/O) end the whole transaction: what the
      // batch wrote before is gone with it, and nothing of it is acknowledged.
      if (!c_->enTransaction()) {
        commun = d.erreur;
        break;
      }
      try {
        c_->executer("ROLLBACK TO ecriture", {});
        c_->executer("RELEASE ecriture", {});
      } catch (...) {
        commun = std::current_exception();
      }
    }
  }
  if (!commun) {
    try {
      c_->valider();
    } catch (...) {
      commun = std::current_exception();
    }
  }
  if (commun) {
    c_->annuler();
    for (auto* d : lot) {
      if (!d->erreur) d->erreur = commun;
    }
  }
}

}  // namespace serveur
