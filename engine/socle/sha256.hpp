// SHA-256 of a byte string, written here so that every build of the engine
// (WebAssembly included) has it without a library.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace qv {

std::array<uint8_t, 32> sha256(const std::string& octets);
// The digest as 64 lower-case hexadecimal digits.
std::string sha256Hex(const std::string& octets);

}  // namespace qv
