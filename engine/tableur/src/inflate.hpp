// Raw deflate decompression (no zlib or gzip wrapper), the same code in both
// engine builds.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace qv::tableur::detail {

// Decompresses `entree` into a new text. Throws Echec("zip") on damaged data
// and as soon as the output would pass `plafond` bytes, so a lying or hostile
// stream never costs more than the cap.
std::string inflater(std::string_view entree, std::size_t plafond);

}  // namespace qv::tableur::detail
