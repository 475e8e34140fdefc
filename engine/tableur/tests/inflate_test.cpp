// The module's own inflater against zlib's deflate: every level and strategy,
// on texts, random bytes and long runs; damaged streams fail cleanly.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "inflate.hpp"
#include "tableur/tableur.hpp"

namespace {

std::string comprimer(const std::string& s, int niveau, int strategie, int memoire = 8, int fenetre = 15) {
  z_stream z{};
  deflateInit2(&z, niveau, Z_DEFLATED, -fenetre, memoire, strategie);
  std::string out(deflateBound(&z, s.size()) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(s.data()));
  z.avail_in = static_cast<uInt>(s.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

std::string echantillon(int genre, std::size_t n, unsigned graine) {
  std::string s;
  s.reserve(n);
  unsigned x = graine * 2654435761u + 1;
  auto alea = [&] { return x = x * 1103515245u + 12345u, x >> 16; };
  while (s.size() < n) {
    switch (genre) {
      case 0: s += static_cast<char>(alea()); break;
      case 1: s += "<row r=\"" + std::to_string(s.size()) + "\"><c r=\"A1\" t=\"s\"><v>" + std::to_string(alea() % 500) + "</v></c></row>"; break;
      case 2: s.append(alea() % 300, static_cast<char>('a' + alea() % 3)); break;
      default: s += static_cast<char>('a' + alea() % 4);
    }
  }
  s.resize(n);
  return s;
}

TEST(TableurInflate, CommeZlib) {
  const int strategies[] = {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED};
  for (int genre = 0; genre < 4; ++genre)
    for (std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{70000}, std::size_t{300000}})
      for (int niveau : {0, 1, 6, 9})
        for (int st : strategies) {
          std::string s = echantillon(genre, n, static_cast<unsigned>(niveau * 7 + st));
          std::string z = comprimer(s, niveau, st, niveau == 1 ? 1 : 8, niveau == 9 ? 9 : 15);
          ASSERT_EQ(qv::tableur::detail::inflater(z, s.size()), s) << genre << " " << n << " " << niveau << " " << st;
        }
}

TEST(TableurInflate, FluxAbimes) {
  std::string s = echantillon(1, 50000, 3);
  std::string z = comprimer(s, 6, Z_DEFAULT_STRATEGY);
  // Cut short, or one byte changed anywhere: the right text, a failure, or
  // (when the change only moves bytes around) another text within the cap.
  for (std::size_t n = 0; n < z.size(); n += 101)
    EXPECT_THROW(qv::tableur::detail::inflater(z.substr(0, n), s.size()), qv::tableur::Echec) << n;
  for (std::size_t i = 0; i < z.size(); i += 13) {
    std::string d = z;
    d[i] = static_cast<char>(d[i] ^ 0x5A);
    try {
      EXPECT_LE(qv::tableur::detail::inflater(d, s.size()).size(), s.size());
    } catch (const qv::tableur::Echec& e) {
      EXPECT_EQ(e.code(), "zip");
    }
  }
  // A cap below the real size fails instead of truncating.
  EXPECT_THROW(qv::tableur::detail::inflater(z, s.size() - 1), qv::tableur::Echec);
  // Block type 3 and a stored block whose lengths disagree.
  EXPECT_THROW(qv::tableur::detail::inflater(std::string("\x07", 1), 100), qv::tableur::Echec);
  EXPECT_THROW(qv::tableur::detail::inflater(std::string("\x01\x05\x00\x00\x00", 5), 100), qv::tableur::Echec);
  EXPECT_EQ(qv::tableur::detail::inflater(std::string("\x01\x03\x00\xFC\xFF" "abc", 8), 100), "abc");
}

}  // namespace
