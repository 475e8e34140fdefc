// The workbook writer: one sheet "Articles" in a stored (uncompressed) ZIP,
// every byte fixed by the table (no dates, no compression settings).
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tableur/tableur.hpp"

namespace qv::tableur {

namespace {

// The table is built on first use and then shared. Each entry is its index pushed through eight
// shift steps: 128 shifts down to 1 in seven steps, and the eighth gives 0xEDB88320.
const std::array<std::uint32_t, 256>& tableCrc() {
  static const std::array<std::uint32_t, 256> t = [] {
    std::array<std::uint32_t, 256> r{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      r[n] = c;
    }
    return r;
  }();
  return t;
}

const char* const kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
const char* const kNsPrincipal = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* const kNsRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
// Ends with a slash because relations() appends the short type name straight after it.
const char* const kTypeRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// Characters XML 1.0 cannot carry are left out (a workbook holding one is
// refused whole by spreadsheets), and so are bytes that are not UTF-8.
void echapper(std::string_view s, std::string& out) {
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      if (c == '<') out += "&lt;";
      else if (c == '>') out += "&gt;";
      else if (c == '&') out += "&amp;";
      else if (c == '"') out += "&quot;";
      else if (c >= 0x20 || c == '\t' || c == '\n' || c == '\r') out += static_cast<char>(c);
      ++i;
      continue;
    }
    // The lead byte gives the sequence length, and the loop below adds six bits per following
    // byte: C3 A9 has length 2 and gives 3 * 64 + 41 = 0xE9. Bytes 0x80 to 0xC1 cannot start a
    // character and give 0.
    int n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    // The length is tested before the loop, so a sequence cut off at the end of the text is never
    // read past it.
    bool bon = n > 0 && i + n <= s.size();
    std::uint32_t cp = n == 2 ? c & 0x1Fu : n == 3 ? c & 0x0Fu : c & 0x07u;
    for (int k = 1; bon && k < n; ++k) {
      unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) bon = false;
      cp = (cp << 6) | (d & 0x3Fu);
    }
    // Refuses overlong forms, surrogates, U+FFFE, U+FFFF and values past U+10FFFF. Two-byte forms
    // need no test here, as a lead byte of at least C2 already rules out overlong ones.
    if (bon && ((n == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF) || cp >= 0xFFFE)) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF))))
      bon = false;
    if (bon) out.append(s.substr(i, static_cast<std::size_t>(n)));
    // After a bad sequence only one byte is skipped, so the text behind it survives: C3 41 loses
    // C3 and keeps "A".
    i += bon ? static_cast<std::size_t>(n) : 1;
  }
}

// The part names here must match the entry names in ecrireClasseur; renaming a part means changing
// both.
std::string typesContenu() {
  std::string s = kDeclaration;
  s += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
       "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
       "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
       "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
       "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
       "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
       "</Types>";
  return s;
}

// Ids are numbered in list order from rId1. The workbook part refers to its sheet as rId1, so the
// worksheet must stay first in the list given for it.
std::string relations(std::initializer_list<std::pair<const char*, const char*>> rels) {
  std::string s = kDeclaration;
  s += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  int n = 0;
  for (const auto& [type, cible] : rels) {
    s += "<Relationship Id=\"rId" + std::to_string(++n) + "\" Type=\"" + kTypeRel + type + "\" Target=\"" + cible + "\"/>";
  }
  s += "</Relationships>";
  return s;
}

std::string classeur() {
  std::string s = kDeclaration;
  s += std::string("<workbook xmlns=\"") + kNsPrincipal + "\" xmlns:r=\"" + kNsRel +
       "\"><sheets><sheet name=\"Articles\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
  return s;
}

// The order of the cellXfs entries matters, because feuille() points to them by index: 0 is plain,
// 1 has the bold font of the header, 2 shows numbers with two decimals.
std::string styles() {
  std::string s = kDeclaration;
  s += std::string("<styleSheet xmlns=\"") + kNsPrincipal + "\">"
       "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
       "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
       "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill></fills>"
       "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
       "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
       "<cellXfs count=\"3\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
       "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>"
       "<xf numFmtId=\"2\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/></cellXfs>"
       "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles></styleSheet>";
  return s;
}

// Row 0 of the table becomes row 1 of the sheet, which the pane keeps in view while the rest
// scrolls. Text there takes style 1, and numbers in later rows take style 2.
std::string feuille(const Table& t) {
  std::string s = kDeclaration;
  s += std::string("<worksheet xmlns=\"") + kNsPrincipal + "\" xmlns:r=\"" + kNsRel + "\">"
       "<sheetViews><sheetView workbookViewId=\"0\"><pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"
       "</sheetView></sheetViews><cols>";
  // Widths are given for the first four columns whatever the table holds; further columns keep the
  // spreadsheet's default.
  const int largeurs[] = {16, 58, 10, 14};
  for (int k = 0; k < 4; ++k) {
    std::string n = std::to_string(k + 1);
    s += "<col min=\"" + n + "\" max=\"" + n + "\" width=\"" + std::to_string(largeurs[k]) + "\" customWidth=\"1\"/>";
  }
  s += "</cols><sheetData>";
  for (std::size_t r = 0; r < t.size(); ++r) {
    std::string n = std::to_string(r + 1);
    s += "<row r=\"" + n + "\">";
    for (std::size_t c = 0; c < t[r].size(); ++c) {
      // One letter is enough because ecrireClasseur refuses rows past 26 cells: r = 4 and c = 2
      // give "C5".
      std::string ref = std::string(1, static_cast<char>('A' + c)) + n;
      // A number that is infinite or not a number has no valid form in a cell, so it takes the
      // text branch, where it finds no string and is written as an empty text.
      if (const double* v = std::get_if<double>(&t[r][c]); v && std::isfinite(*v)) {
        s += "<c r=\"" + ref + "\"" + (r ? " s=\"2\"" : "") + "><v>" + nombreCourt(*v) + "</v></c>";
      } else {
        const std::string* texte = std::get_if<std::string>(&t[r][c]);
        std::string_view tx = texte ? std::string_view(*texte) : std::string_view();
        // Without the mark, spreadsheets drop spaces at either end.
        bool garder = !tx.empty() && (tx.front() == ' ' || tx.back() == ' ' || tx.front() == '\t' || tx.back() == '\t' ||
                                      tx.front() == '\n' || tx.back() == '\n');
        s += "<c r=\"" + ref + "\" t=\"inlineStr\"" + (r ? "" : " s=\"1\"") + "><is><t" +
             (garder ? " xml:space=\"preserve\"" : "") + ">";
        echapper(tx, s);
        s += "</t></is></c>";
      }
    }
    s += "</row>";
  }
  s += "</sheetData></worksheet>";
  return s;
}

// ZIP stores its numbers low byte first, whatever the machine: 0x0800 goes out as 00 08.
void u16(std::string& o, unsigned v) {
  o += static_cast<char>(v & 0xFF);
  o += static_cast<char>((v >> 8) & 0xFF);
}
void u32(std::string& o, std::uint32_t v) {
  u16(o, v & 0xFFFF);
  u16(o, v >> 16);
}

// Builds two texts in one pass: the entries with their contents, and the central directory that
// repeats each header with its position. The directory goes after the last entry, followed by the
// closing record that locates it.
std::string archiveStockee(const std::vector<std::pair<std::string, std::string>>& parties) {
  std::string o, rep;
  for (const auto& [nom, contenu] : parties) {
    std::uint32_t crc = crc32(contenu), taille = static_cast<std::uint32_t>(contenu.size());
    // Taken before the local header is written, because the directory must point to the start of
    // that header.
    std::uint32_t decalage = static_cast<std::uint32_t>(o.size());
    u32(o, 0x04034b50u);
    u16(o, 20);
    // This flag marks entry names as UTF-8; the directory entry must carry the same one.
    u16(o, 0x0800);
    u16(o, 0);
    u32(o, 0);  // time and date
    u32(o, crc);
    // The size is written twice, as compressed and as original size, which are equal because the
    // content is stored as it is.
    u32(o, taille);
    u32(o, taille);
    u16(o, static_cast<unsigned>(nom.size()));
    u16(o, 0);
    o += nom;
    o += contenu;
    u32(rep, 0x02014b50u);
    u16(rep, 20);
    u16(rep, 20);
    u16(rep, 0x0800);
    u16(rep, 0);
    u32(rep, 0);
    u32(rep, crc);
    u32(rep, taille);
    u32(rep, taille);
    u16(rep, static_cast<unsigned>(nom.size()));
    u16(rep, 0);  // extra
    u16(rep, 0);  // comment
    u16(rep, 0);  // disk
    u16(rep, 0);  // internal attributes
    u32(rep, 0);  // external attributes
    u32(rep, decalage);
    rep += nom;
  }
  // Must be read before the directory is appended; the closing record needs its start as well as
  // its length.
  std::uint32_t debutRep = static_cast<std::uint32_t>(o.size());
  o += rep;
  u32(o, 0x06054b50u);
  u16(o, 0);
  u16(o, 0);
  u16(o, static_cast<unsigned>(parties.size()));
  u16(o, static_cast<unsigned>(parties.size()));
  u32(o, static_cast<std::uint32_t>(rep.size()));
  u32(o, debutRep);
  u16(o, 0);
  return o;
}

}  // namespace

// Starts from all ones and inverts at the end, as ZIP requires, with one table lookup per byte. An
// empty input gives 0.
std::uint32_t crc32(std::string_view octets) {
  const auto& t = tableCrc();
  std::uint32_t c = 0xFFFFFFFFu;
  for (char ch : octets) c = t[(c ^ static_cast<unsigned char>(ch)) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// All rows are checked before anything is built, so a row of 27 cells throws without partial
// output. An empty table still gives a workbook, with no rows in its sheet.
std::string ecrireClasseur(const Table& table) {
  for (const auto& l : table)
    if (l.size() > 26) throw std::invalid_argument("un classeur écrit ici a au plus 26 colonnes");
  return archiveStockee({
      {"[Content_Types].xml", typesContenu()},
      {"_rels/.rels", relations({{"officeDocument", "xl/workbook.xml"}})},
      {"xl/workbook.xml", classeur()},
      {"xl/_rels/workbook.xml.rels", relations({{"worksheet", "worksheets/sheet1.xml"}, {"styles", "styles.xml"}})},
      {"xl/styles.xml", styles()},
      {"xl/worksheets/sheet1.xml", feuille(table)},
  });
}

}  // namespace qv::tableur
