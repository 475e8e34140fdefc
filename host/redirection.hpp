// Where an upstream redirect leads, and whether the relay may go there. The
// relay follows redirects itself so that the service key never goes with a
// hop to another origin, and nothing falls back from TLS to plain HTTP.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hote {

struct Adresse {
  bool https = false;
  std::string hote;   // brackets removed for IPv6
  int port = 0;
  std::string cible;  // path and query, escaped as they go on the request line
};

// An authority without user part: "host", "host:port", "[v6]" or "[v6]:port".
// `port` is left alone when the text gives none.
bool lireHotePort(const std::string& texte, std::string& hote, int& port);

// Statuses that send the client elsewhere with a Location (the others, 300
// and 304 among them, are answers in their own right).
bool estRedirection(int statut);

// The Location of a redirect resolved against the address that answered, as
// browsers do (absolute, scheme-relative, rooted or relative reference; the
// fragment dropped). Nothing when it is not an http(s) address the relay can
// ask, or when it would leave TLS for plain HTTP.
std::optional<Adresse> suivreRedirection(const Adresse& depuis, std::string_view location);

// Same scheme, host (whatever its case) and port.
bool memeOrigine(const Adresse& a, const Adresse& b);

}  // namespace hote
