/*
 * Hashes and checks passwords, and makes tokens and their fingerprints, with libsodium. Password
 * work goes through a Tour, which holds one of two places in a semaphore shared by the whole
 * process. initialiserSecurite has to run before the rest.
 */
#include "securite.hpp"

#include <sodium.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>

namespace serveur {

namespace {

class Semaphore {
 public:
  explicit Semaphore(int n) : n_(n) {}
  void prendre() {
    std::unique_lock<std::mutex> l(m_);
    // The condition is tested again after each wake-up, so n_ never drops below zero.
    cv_.wait(l, [&] { return n_ > 0; });
    --n_;
  }
  void rendre() {
    std::lock_guard<std::mutex> l(m_);
    ++n_;
    cv_.notify_one();
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  int n_;
};

Semaphore& hachages() {
  static Semaphore s(2);
  return s;
}

// Ties the place to a scope: the destructor gives it back even when hashing throws.
struct Tour {
  Tour() { hachages().prendre(); }
  ~Tour() { hachages().rendre(); }
};

const unsigned long long kPasses = crypto_pwhash_OPSLIMIT_INTERACTIVE;
const std::size_t kMemoire = crypto_pwhash_MEMLIMIT_INTERACTIVE;

}  // namespace

void initialiserSecurite() {
  // sodium_init returns 1 when already initialised, so only a negative result is a failure.
  if (sodium_init() < 0) throw std::runtime_error("libsodium");
}

std::string hacherMotDePasse(const std::string& motDePasse) {
  char sortie[crypto_pwhash_STRBYTES];
  Tour t;
  if (crypto_pwhash_str(sortie, motDePasse.data(), motDePasse.size(), kPasses, kMemoire) != 0) {
    throw std::runtime_error("argon2id: mémoire insuffisante");
  }
  // The text holds the salt and the limits as well as the hash, so verification needs no other
  // parameter.
  return sortie;
}

bool verifierMotDePasse(const std::string& hache, const std::string& motDePasse) {
  Tour t;
  return crypto_pwhash_str_verify(hache.c_str(), motDePasse.data(), motDePasse.size()) == 0;
}

void verifierEnVain(const std::string& motDePasse) {
  // Built once, on the first call. Its hashing gives its place back before the check below takes
  // one, so a thread never holds two.
  static const std::string leurre = [] {
    unsigned char alea[32];
    randombytes_buf(alea, sizeof alea);
    return hacherMotDePasse(std::string(reinterpret_cast<char*>(alea), sizeof alea));
  }();
  verifierMotDePasse(leurre, motDePasse);
}

std::string parametresHachage() {
  return "argon2id, " + std::to_string(kPasses) + " passes, " + std::to_string(kMemoire / (1024 * 1024)) +
         " MiB, 1 fil";
}

std::string nouveauJeton() {
  unsigned char alea[32];
  randombytes_buf(alea, sizeof alea);
  // The length macro counts the final zero: 43 characters plus one.
  char texte[sodium_base64_ENCODED_LEN(32, sodium_base64_VARIANT_URLSAFE_NO_PADDING)];
  sodium_bin2base64(texte, sizeof texte, alea, sizeof alea, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
  return texte;
}

// Unsalted, so the same token always gives the same 64 characters and a session can be found by
// them.
std::string empreinte(const std::string& texte) {
  unsigned char h[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(h, reinterpret_cast<const unsigned char*>(texte.data()), texte.size());
  char hex[crypto_hash_sha256_BYTES * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, h, sizeof h);
  return hex;
}

}  // namespace serveur
