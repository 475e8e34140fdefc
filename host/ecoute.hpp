// The fixed loopback address, and the single start per machine built on it.
#pragma once

#include <string>

namespace hote {

constexpr const char* kHoteBoucle = "127.0.0.1";
constexpr int kPortDefaut = 47321;
constexpr const char* kCheminSonde = "/__quilventaro";

// The loopback port: 47321, unless TOVELISK_PORT names another (1024 to
// 65535), so that test runs can go on while the application is open.
int port();
// "http://127.0.0.1:PORT/"
std::string adresse();

// Binds and listens on 127.0.0.1:port(). Returns the socket, or -1 when the
// port cannot be bound (errno tells why).
int lierPort();

// Another copy answers the probe with exactly "ok" within 2 seconds.
bool copieEnCours();

}  // namespace hote
