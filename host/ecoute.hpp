// The fixed loopback address, and the single start per machine built on it.
#pragma once

namespace hote {

constexpr const char* kHoteBoucle = "127.0.0.1";
constexpr int kPort = 47321;
constexpr const char* kAdresse = "http://127.0.0.1:47321/";
constexpr const char* kCheminSonde = "/__quilventaro";

// Binds and listens on 127.0.0.1:47321. Returns the socket, or -1 when the
// port cannot be bound (errno tells why).
int lierPort();

// Another copy answers the probe with exactly "ok" within 2 seconds.
bool copieEnCours();

}  // namespace hote
