// Text helpers shared by every subsystem.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace qv {

// Folding for comparisons and searches: canonical decomposition, marks
// U+0300..U+036F removed, lower case. UTF-8 in and out.
std::string plier(const std::string& utf8);

// cyrb53 (seed 0) over the UTF-16 code units of the text, as the page computes it.
uint64_t cyrb53(const std::string& utf8, uint32_t graine = 0);
// The same hash written in base 36.
std::string cyrb53Base36(const std::string& utf8);

std::string base36(uint64_t n);

// Identifier of a record made on the device: the time in milliseconds in base 36
// followed by 4 base-36 characters drawn from `hasard` (four values in [0, 1)).
std::string identifiant(double maintenantMs, const std::array<double, 4>& hasard);

std::u16string versUtf16(const std::string& utf8);
std::string versUtf8(const std::u16string& u16);

}  // namespace qv
