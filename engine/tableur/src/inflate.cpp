/*
 * Decodes a deflate stream held in memory into a string, in a single pass. For each block,
 * executer reads the header bits and hands over to one of three block readers: stored blocks are
 * copied, while fixed and dynamic ones first rebuild the two Huffman tables and then share
 * codes(). They all draw on one bit buffer (tampon_, n_, p_) and one output with its write
 * position w_. Back-references copy from output already written, so the whole result stays in
 * memory until the end. Damaged input ends in Echec("zip") through abime, and place() throws the
 * same type at the cap.
 */
#include "inflate.hpp"

#include <cstdint>
#include <cstring>

#include "tableur/tableur.hpp"

namespace qv::tableur::detail {

namespace {

[[noreturn]] void abime(const char* quoi) { throw Echec("zip", std::string("données compressées illisibles, ") + quoi); }

// Canonical Huffman code. Codes of up to kRapide bits are found with one
// look-up; longer ones (rare) are decoded bit by bit from the counts.
struct Huffman {
  static constexpr int kRapide = 12;
  std::uint16_t rapide[1 << kRapide];  // (symbol << 4) | length, 0 when longer
  std::uint16_t compte[16];
  // Symbols ordered by code length, then by value: the canonical order, which lets a code be
  // turned into a position by counting alone.
  std::uint16_t symboles[320];

  // Builds the tables from n code lengths, each from 0 (symbol unused) to 15, with n at most 320.
  // A set with too many codes throws; one that leaves codes unassigned is accepted, and symbole
  // throws if such a code turns up in the stream.
  void construire(const std::uint8_t* longueurs, int n) {
    std::memset(compte, 0, sizeof compte);
    for (int s = 0; s < n; ++s) compte[longueurs[s]]++;
    compte[0] = 0;
    int reste = 1;
    for (int l = 1; l < 16; ++l) {
      // Codes still free at length l. Lengths 1, 2, 2 give 2-1=1, then 2-2=0, a full table; three
      // codes of length 1 give -1 and are refused.
      reste = (reste << 1) - compte[l];
      if (reste < 0) abime("code de Huffman sursouscrit");
    }
    std::uint16_t debut[16];
    debut[1] = 0;
    for (int l = 1; l < 15; ++l) debut[l + 1] = static_cast<std::uint16_t>(debut[l] + compte[l]);
    for (int s = 0; s < n; ++s)
      if (longueurs[s]) symboles[debut[longueurs[s]]++] = static_cast<std::uint16_t>(s);
    std::memset(rapide, 0, sizeof rapide);
    unsigned code = 0;
    int k = 0;
    for (int l = 1; l <= kRapide; ++l) {
      for (int i = 0; i < compte[l]; ++i, ++k, ++code) {
        unsigned inverse = 0;
        // Huffman codes arrive with their highest bit first, but the buffer is read from its
        // lowest bit, so the index is the reversed code: 110 becomes 011, entry 3.
        for (int b = 0; b < l; ++b) inverse |= ((code >> b) & 1u) << (l - 1 - b);
        std::uint16_t e = static_cast<std::uint16_t>((symboles[k] << 4) | l);
        // Each index whose low l bits match gets the entry, whatever bits follow the code: a
        // 10-bit code fills four entries, 1024 apart.
        for (unsigned j = inverse; j < (1u << kRapide); j += 1u << l) rapide[j] = e;
      }
      code <<= 1;
    }
  }
};

constexpr std::uint16_t kBaseLong[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                         31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::uint8_t kExtraLong[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                         2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::uint16_t kBaseDist[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                         193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::uint8_t kExtraDist[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr std::uint8_t kOrdre[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

class Inflateur {
 public:
  Inflateur(std::string_view e, std::size_t plafond)
      : p_(reinterpret_cast<const std::uint8_t*>(e.data())), fin_(p_ + e.size()), plafond_(plafond) {}

  // Works once per object, since the output is moved out at the end.
  std::string executer() {
    // The output starts at the size claimed, but never more than sixteen
    // times the compressed bytes actually there (what real workbooks seldom
    // pass), and grows as it is written: a small file that claims a huge part
    // reserves nothing of the kind.
    sortie_.resize(std::min(plafond_, std::max<std::size_t>(std::size_t{1} << 16, 16 * static_cast<std::size_t>(fin_ - p_))));
    bool dernier = false;
    while (!dernier) {
      dernier = bits(1);
      switch (bits(2)) {
        case 0: bloc_stocke(); break;
        case 1: bloc_fixe(); break;
        case 2: bloc_dynamique(); break;
        default: abime("type de bloc inconnu");
      }
    }
    sortie_.resize(w_);
    return std::move(sortie_);
  }

 private:
  const std::uint8_t* p_;
  const std::uint8_t* fin_;
  // Unread bits, the next one lowest. Only the low n_ bits count; after a fast refill, higher ones
  // may already hold part of the byte at p_.
  std::uint64_t tampon_ = 0;
  int n_ = 0;
  std::string sortie_;
  std::size_t w_ = 0;
  std::size_t plafond_;
  Huffman lit_, dist_;

  void remplir() {
    if (fin_ - p_ >= 8) {
      // Eight bytes at once; only the whole bytes that fit are counted as read.
      std::uint64_t v;
      std::memcpy(&v, p_, 8);
      if (n_ < 64) tampon_ |= v << n_;
      // With n_ = 10, six bytes are counted and n_ becomes 58. Bits of the seventh may already be
      // in the buffer, which does no harm: the next refill ORs the same values onto the same
      // places. The eight-byte load relies on a little-endian machine.
      p_ += (63 - n_) >> 3;
      n_ |= 56;
      return;
    }
    while (n_ <= 56 && p_ < fin_) {
      tampon_ |= static_cast<std::uint64_t>(*p_++) << n_;
      n_ += 8;
    }
  }
  // Takes k bits, lowest first. k may be 0, as for lengths and distances without extra bits, and
  // then gives 0.
  unsigned bits(int k) {
    if (n_ < k) {
      remplir();
      if (n_ < k) abime("flux tronqué");
    }
    unsigned v = static_cast<unsigned>(tampon_ & ((std::uint64_t{1} << k) - 1));
    tampon_ >>= k;
    n_ -= k;
    return v;
  }
  // Near the end of the input fewer than 15 bits may remain, so the length of the code found is
  // checked against n_ instead of requiring 15 bits up front.
  unsigned symbole(const Huffman& h) {
    if (n_ < 15) remplir();
    std::uint16_t e = h.rapide[tampon_ & ((1u << Huffman::kRapide) - 1)];
    if (e) {
      int l = e & 15;
      if (l > n_) abime("flux tronqué");
      tampon_ >>= l;
      n_ -= l;
      return e >> 4;
    }
    // premier is the first code of length l and index its position in symboles. With lengths 1, 2,
    // 2 and bits 11: at l=1, code 1 is not below 0+1, so index becomes 1 and premier 2; at l=2,
    // code 3 is below 2+2 and gives symboles[1 + 1].
    int code = 0, premier = 0, index = 0;
    for (int l = 1; l < 16; ++l) {
      if (l > n_) abime("flux tronqué");
      code |= static_cast<int>((tampon_ >> (l - 1)) & 1u);
      int c = h.compte[l];
      if (code - c < premier) {
        tampon_ >>= l;
        n_ -= l;
        return h.symboles[index + (code - premier)];
      }
      index += c;
      premier = (premier + c) << 1;
      code <<= 1;
    }
    abime("code absent de la table");
  }

  // Must come before any write of n bytes at w_. It may move the buffer, so pointers into sortie_
  // are taken after it. Doubling keeps reallocations few.
  void place(std::size_t n) {
    if (w_ + n <= sortie_.size()) return;
    if (w_ + n > plafond_) throw Echec("zip", "partie trop volumineuse une fois décompressée");
    std::size_t t = std::max(sortie_.size() * 2, w_ + n);
    sortie_.resize(std::min(t, plafond_));
  }

  void bloc_stocke() {
    // Whole bytes still buffered go back to the input.
    tampon_ = 0;
    // The n_ % 8 bits left over are padding up to the byte boundary: with n_ = 19, two bytes go
    // back and three bits are dropped. The buffer must be cleared too, or its old bits would be
    // ORed into the next refill.
    p_ -= n_ / 8;
    n_ = 0;
    if (fin_ - p_ < 4) abime("flux tronqué");
    unsigned len = p_[0] | (p_[1] << 8);
    unsigned nlen = p_[2] | (p_[3] << 8);
    p_ += 4;
    // The second field is the complement of the first: 5 goes with 0xFFFA.
    if ((len ^ 0xFFFFu) != nlen) abime("longueur de bloc incohérente");
    if (static_cast<std::size_t>(fin_ - p_) < len) abime("flux tronqué");
    place(len);
    std::memcpy(&sortie_[w_], p_, len);
    w_ += len;
    p_ += len;
  }

  void bloc_fixe() {
    std::uint8_t l[320];
    for (int s = 0; s < 144; ++s) l[s] = 8;
    for (int s = 144; s < 256; ++s) l[s] = 9;
    for (int s = 256; s < 280; ++s) l[s] = 7;
    for (int s = 280; s < 288; ++s) l[s] = 8;
    lit_.construire(l, 288);
    // Thirty of the 32 five-bit codes are assigned; the other two fail in symbole.
    for (int s = 0; s < 30; ++s) l[s] = 5;
    dist_.construire(l, 30);
    codes();
  }

  void bloc_dynamique() {
    int nlit = static_cast<int>(bits(5)) + 257;
    int ndist = static_cast<int>(bits(5)) + 1;
    int ncode = static_cast<int>(bits(4)) + 4;
    // These limits keep the lengths of both tables within 316 entries, inside the arrays of 320.
    if (nlit > 286 || ndist > 30) abime("tables trop longues");
    std::uint8_t l[320] = {};
    for (int i = 0; i < ncode; ++i) l[kOrdre[i]] = static_cast<std::uint8_t>(bits(3));
    Huffman lon;
    lon.construire(l, 19);
    std::uint8_t longueurs[320] = {};
    int i = 0;
    // Both tables' lengths form one run, and a repeat may cross from the first into the second.
    // Hence one array, split at nlit only afterwards.
    while (i < nlit + ndist) {
      unsigned s = symbole(lon);
      if (s < 16) {
        longueurs[i++] = static_cast<std::uint8_t>(s);
        continue;
      }
      std::uint8_t v = 0;
      int rep;
      // 16 repeats the previous length 3 to 6 times, 17 writes 3 to 10 zeros, 18 writes 11 to 138.
      if (s == 16) {
        if (i == 0) abime("répétition sans longueur précédente");
        v = longueurs[i - 1];
        rep = 3 + static_cast<int>(bits(2));
      } else if (s == 17) {
        rep = 3 + static_cast<int>(bits(3));
      } else {
        rep = 11 + static_cast<int>(bits(7));
      }
      if (i + rep > nlit + ndist) abime("trop de longueurs");
      while (rep--) longueurs[i++] = v;
    }
    // Without symbol 256, codes() could end only by an error.
    if (longueurs[256] == 0) abime("pas de code de fin de bloc");
    lit_.construire(longueurs, nlit);
    dist_.construire(longueurs + nlit, ndist);
    codes();
  }

  void codes() {
    for (;;) {
      unsigned s = symbole(lit_);
      if (s < 256) {
        if (w_ >= sortie_.size()) place(1);
        sortie_[w_++] = static_cast<char>(s);
        continue;
      }
      if (s == 256) return;
      s -= 257;
      if (s >= 29) abime("longueur invalide");
      // Symbol 266 gives s = 9: base 13 plus one extra bit, so a length of 13 or 14.
      std::size_t len = kBaseLong[s] + bits(kExtraLong[s]);
      unsigned d = symbole(dist_);
      if (d >= 30) abime("distance invalide");
      std::size_t dist = kBaseDist[d] + bits(kExtraDist[d]);
      if (dist > w_) abime("distance avant le début");
      place(len);
      char* o = &sortie_[w_];
      const char* src = o - dist;
      // When dist is below len, source and target overlap and the copy must reread bytes it has
      // just written: distance 1 with length 5 repeats one byte five times. memcpy is kept for
      // long copies without overlap.
      if (dist >= len && len > 32) {
        std::memcpy(o, src, len);
      } else {
        for (std::size_t k = 0; k < len; ++k) o[k] = src[k];
      }
      w_ += len;
    }
  }
};

}  // namespace

std::string inflater(std::string_view entree, std::size_t plafond) { return Inflateur(entree, plafond).executer(); }

}  // namespace qv::tableur::detail
