// Spreadsheet and CSV files: the workbook reader and writer, the CSV dialects
// written by the product, the CSV field splitter, the decimal reader and the
// decoding of text files. Pure functions over bytes; no I/O.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qv::tableur {

// A failed read. `code` is "zip" (not a readable archive, a damaged or
// oversized part), "feuille" (no worksheet part) or "xml" (a part that is not
// well-formed XML); what() is the French explanation, without the file name.
class Echec : public std::runtime_error {
 public:
  Echec(std::string code, const std::string& message) : std::runtime_error(message), code_(std::move(code)) {}
  const std::string& code() const { return code_; }

 private:
  std::string code_;
};

// Most text the reader decompresses for one file, all parts together.
inline constexpr std::size_t kPlafondOctets = std::size_t{48} << 20;
// Columns beyond the last one a spreadsheet can hold (XFD) are dropped.
inline constexpr std::size_t kColonnesMax = 16384;

// The first worksheet of a workbook as text: one line per non-blank row,
// cells separated by a tab, lines by LF. Throws Echec.
std::string lireClasseur(std::string_view octets);

using Cellule = std::variant<double, std::string>;
using Ligne = std::vector<Cellule>;
using Table = std::vector<Ligne>;

// Workbook of one sheet "Articles"; the first row is the header. The bytes
// depend on the table only. Throws std::invalid_argument past 26 columns.
std::string ecrireClasseur(const Table& table);

enum class Dialecte { Articles, Stock, Autres };
// CSV text in UTF-8 with a byte-order mark, ";" separators and CR LF ends.
std::string ecrireCsv(const Table& table, Dialecte d);

// Fields of one CSV line, quote-aware, each trimmed.
std::vector<std::string> decouperCsv(std::string_view ligne, char separateur);

// Decimal as suppliers type it ("1.234,50 € HT"), or nothing when unreadable.
std::optional<double> lireDecimal(std::string_view texte);

// Shortest decimal text that reads back as the same double (as JavaScript
// writes numbers).
std::string nombreCourt(double x);

struct TexteLu {
  std::vector<std::string> lignes;  // non-blank lines, in UTF-8
  bool windows1252 = false;         // the bytes were not UTF-8
};
// A text file's bytes: UTF-8 first, Windows-1252 when they do not decode;
// byte-order mark removed, lines cut at CR LF, LF or CR, blank lines dropped.
TexteLu lireTexte(std::string_view octets);

// The CRC-32 of ZIP archives.
std::uint32_t crc32(std::string_view octets);

inline constexpr const char* kTypeClasseur = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
inline constexpr const char* kTypeCsv = "text/csv;charset=utf-8";

}  // namespace qv::tableur
