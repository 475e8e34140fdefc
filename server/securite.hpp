// Passwords (argon2id), bearer tokens and the hashes that stand for them.
#pragma once

#include <string>

namespace serveur {

// Fails (throws) only when libsodium cannot start.
void initialiserSecurite();

// argon2id with libsodium's "interactive" limits (2 passes, 64 MiB). At most
// two hashings run at once: each takes its 64 MiB, so a crowd of sign-ins
// waits instead of exhausting memory.
std::string hacherMotDePasse(const std::string& motDePasse);
bool verifierMotDePasse(const std::string& hache, const std::string& motDePasse);
// The same work as a real check, for an e-mail that has no account, so that
// the answer's timing does not tell whether the account exists.
void verifierEnVain(const std::string& motDePasse);

std::string parametresHachage();  // for the log and the benchmark

// 32 random bytes in base64url (43 characters).
std::string nouveauJeton();
// SHA-256 in hexadecimal: what is stored in place of a token or a key.
std::string empreinte(const std::string& texte);

}  // namespace serveur
