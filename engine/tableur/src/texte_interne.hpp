// Text helpers shared by the CSV and text readers.
#pragma once
#include <string_view>

namespace qv::tableur::detail {

// Length in bytes of the white space (as JavaScript's trim sees it) that
// starts `s` at byte i, or 0.
std::size_t blancA(std::string_view s, std::size_t i);
// `s` without white space at either end.
std::string_view rogner(std::string_view s);

}  // namespace qv::tableur::detail
