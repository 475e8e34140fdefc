// Fingerprints of a numbered quote's content: the page, the engine entry and
// the service's server compute them with these same functions.
#pragma once
#include <string>

#include "json.hpp"
#include "sha256.hpp"

namespace qv {

// Canonical JSON text: the members of every object sorted by their names,
// compared by UTF-16 code units as JavaScript's default sort compares them
// (plain UTF-8 byte order differs for names mixing characters above U+FFFF
// with characters from U+E000 to U+FFFF); arrays keep their order; no blank;
// texts escaped and numbers written as JSON.stringify writes them (-0 as 0,
// 1e21 as 1e+21, non-finite numbers as null).
std::string canonJson(const Json& v);

// Stand-in fingerprint of a text: "f", the 32-bit FNV-1a hash of its UTF-16
// code units (offset 2166136261, prime 16777619) in lower-case hexadecimal
// without padding, then its length in UTF-16 code units, in decimal.
std::string fnvEmpreinte(const std::string& texteUtf8);

// What a quote snapshot's fingerprint covers: its `client` without `ref`,
// `lignes`, `ht`, `tva`, `ttc`, `taux`, and `regime` when there is one (a
// member missing from the snapshot is missing here too).
Json objetEmpreinte(const Json& donnees);

// SHA-256 (64 lower-case hexadecimal digits) of the canonical text of objetEmpreinte.
std::string empreinteDevis(const Json& donnees);

// True when `emp` is the fingerprint of the canonical text `canon`, in either
// form (SHA-256 or the FNV stand-in a device without a digest function wrote).
bool memeEmpreinte(const std::string& emp, const std::string& canon);

}  // namespace qv
