// The map behind the engine's JSON objects (json.hpp): members in the order
// they came, in a vector of pairs as the library's ordered map keeps them, and
// for a large object an index of its keys so that finding one does not read
// them all.
//
// What it does is the library's ordered map, to the byte: the same order, the
// first of two equal keys found (a parsed text that repeats a key keeps its
// first place and takes its last value), erasing shifts the members that follow,
// copies and comparisons are those of the vector. Only the time changes.
//
// The index holds, for each key of the first `couverts` members, its position
// and its hash, in an open-addressed table (linear probing, at most half full);
// nothing in it points into the vector, so moving the vector's storage leaves it
// true. It is made once an object reaches kSeuil members and kept in step by
// every change made through the map. Some callers append members to the vector
// itself (Container), knowing their keys are new: such members are found by
// reading them, until the next change made through the map indexes them. A
// look-up never changes the map, so a const object may be read from several
// threads.
#pragma once
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace qv {

template <class Key, class T, class IgnoredLess = std::less<Key>,
          class Allocator = std::allocator<std::pair<const Key, T>>>
struct CarteOrdonnee : nlohmann::ordered_map<Key, T, IgnoredLess, Allocator> {
  using Base = nlohmann::ordered_map<Key, T, IgnoredLess, Allocator>;
  using Container = typename Base::Container;
  using iterator = typename Base::iterator;
  using const_iterator = typename Base::const_iterator;
  using value_type = typename Base::value_type;
  using size_type = typename Base::size_type;
  using key_type = typename Base::key_type;
  using mapped_type = typename Base::mapped_type;
  using key_compare = typename Base::key_compare;

  // From this many members on, an object carries its index (32 cases, 256
  // bytes, at first). A look-up through it costs about what reading ten keys
  // does; smaller objects are read (bench/json.sh).
  static constexpr size_type kSeuil = 16;

  template <class KeyType>
  using SiCle = nlohmann::detail::enable_if_t<
      nlohmann::detail::is_usable_as_key_type<key_compare, Key, KeyType>::value, int>;

  CarteOrdonnee() noexcept(noexcept(Container())) : Base() {}
  explicit CarteOrdonnee(const Allocator& alloc) noexcept(noexcept(Container(alloc))) : Base(alloc) {}
  // As the library's, these keep the members as given, a repeated key included.
  template <class It>
  CarteOrdonnee(It first, It last, const Allocator& alloc = Allocator()) : Base(first, last, alloc) {
    accorder();
  }
  CarteOrdonnee(std::initializer_list<value_type> init, const Allocator& alloc = Allocator())
      : Base(init, alloc) {
    accorder();
  }
  CarteOrdonnee(const CarteOrdonnee& autre)
      : Base(autre), index_(autre.index_ ? std::make_unique<Index>(*autre.index_) : nullptr) {}
  CarteOrdonnee(CarteOrdonnee&& autre) noexcept
      : Base(std::move(static_cast<Base&>(autre))), index_(std::move(autre.index_)) {
    autre.Container::clear();
  }
  // By a copy (the pairs' keys are const: the vector cannot assign them).
  CarteOrdonnee& operator=(const CarteOrdonnee& autre) {
    if (this != &autre) {
      CarteOrdonnee copie(autre);
      swap(copie);
    }
    return *this;
  }
  CarteOrdonnee& operator=(CarteOrdonnee&& autre) noexcept {
    if (this != &autre) {
      conteneur() = std::move(autre.conteneur());
      index_ = std::move(autre.index_);
      autre.Container::clear();
    }
    return *this;
  }
  ~CarteOrdonnee() = default;

  // ---- Look-ups ------------------------------------------------------------
  iterator find(const Key& key) { return this->begin() + ecart(chercher(key)); }
  template <class KeyType, SiCle<KeyType> = 0>
  iterator find(KeyType&& key) {
    return this->begin() + ecart(chercher(key));
  }
  const_iterator find(const Key& key) const { return this->begin() + ecart(chercher(key)); }

  size_type count(const Key& key) const { return chercher(key) < this->size() ? 1 : 0; }
  template <class KeyType, SiCle<KeyType> = 0>
  size_type count(KeyType&& key) const {
    return chercher(key) < this->size() ? 1 : 0;
  }

  T& at(const Key& key) { return membre(chercher(key)); }
  template <class KeyType, SiCle<KeyType> = 0>
  T& at(KeyType&& key) {
    return membre(chercher(key));
  }
  const T& at(const Key& key) const { return membre(chercher(key)); }
  template <class KeyType, SiCle<KeyType> = 0>
  const T& at(KeyType&& key) const {
    return membre(chercher(key));
  }

  const T& operator[](const Key& key) const { return at(key); }
  template <class KeyType, SiCle<KeyType> = 0>
  const T& operator[](KeyType&& key) const {
    return at(std::forward<KeyType>(key));
  }

  // ---- Insertions: a key already there keeps its place and its value -------
  std::pair<iterator, bool> emplace(const Key& key, T&& t) { return placer(key, std::move(t)); }
  template <class KeyType, SiCle<KeyType> = 0>
  std::pair<iterator, bool> emplace(KeyType&& key, T&& t) {
    return placer(std::forward<KeyType>(key), std::move(t));
  }
  T& operator[](const Key& key) { return emplace(key, T{}).first->second; }
  template <class KeyType, SiCle<KeyType> = 0>
  T& operator[](KeyType&& key) {
    return emplace(std::forward<KeyType>(key), T{}).first->second;
  }
  std::pair<iterator, bool> insert(value_type&& value) { return placer(value.first, std::move(value.second)); }
  std::pair<iterator, bool> insert(const value_type& value) { return placer(value.first, value.second); }
  template <typename InputIt, typename = typename Base::template require_input_iter<InputIt>>
  void insert(InputIt first, InputIt last) {
    for (auto it = first; it != last; ++it) insert(*it);
  }

  // ---- Removals: the members after the removed ones move up ----------------
  size_type erase(const Key& key) { return effacer(chercher(key)); }
  template <class KeyType, SiCle<KeyType> = 0>
  size_type erase(KeyType&& key) {
    return effacer(chercher(key));
  }
  iterator erase(iterator pos) { return erase(pos, std::next(pos)); }
  iterator erase(iterator first, iterator last) {
    const auto debut = static_cast<size_type>(first - this->begin());
    const auto fin = static_cast<size_type>(last - this->begin());
    accorder();
    iterator r = Base::erase(first, last);
    retirer(debut, fin);
    return r;
  }
  void clear() noexcept {
    Container::clear();
    index_.reset();
  }

  // The vector's own appends and removals, which take no notice of keys (a
  // repeated one is appended), kept in step with the index.
  void push_back(const value_type& value) {
    place();
    Container::push_back(value);
    accorder();
  }
  void push_back(value_type&& value) {
    place();
    Container::push_back(std::move(value));
    accorder();
  }
  template <class... Args>
  value_type& emplace_back(Args&&... args) {
    place();
    Container::emplace_back(std::forward<Args>(args)...);
    accorder();
    return this->back();
  }
  void pop_back() {
    Container::pop_back();
    accorder();
  }
  void swap(CarteOrdonnee& autre) noexcept {
    conteneur().swap(autre.conteneur());
    index_.swap(autre.index_);
  }
  friend void swap(CarteOrdonnee& a, CarteOrdonnee& b) noexcept { a.swap(b); }

 private:
  static constexpr std::uint32_t kVide = UINT32_MAX;
  struct Case {
    std::uint32_t pos = kVide;
    std::uint32_t h = 0;
  };
  struct Index {
    std::vector<Case> cases;  // a power of two of them
    size_type couverts = 0;   // members [0, couverts) are in it
    size_type pleines = 0;    // cases in use
    bool doublons = false;    // a key is repeated among them: only its first place is in
  };
  std::unique_ptr<Index> index_;

  // Keys are hashed as texts; a key of another kind is looked for by reading.
  static constexpr bool kTexteCle = std::is_same_v<Key, std::string>;
  template <class K>
  static constexpr bool kTexte =
      kTexteCle && (std::is_same_v<std::remove_cvref_t<K>, std::string> ||
                    std::is_same_v<std::remove_cvref_t<K>, std::string_view> ||
                    std::is_same_v<std::decay_t<K>, const char*> || std::is_same_v<std::decay_t<K>, char*>);

  Container& conteneur() noexcept { return *this; }
  const Container& conteneur() const noexcept { return *this; }
  static typename iterator::difference_type ecart(size_type i) {
    return static_cast<typename iterator::difference_type>(i);
  }
  const value_type& en(size_type i) const { return this->data()[i]; }

  static std::uint32_t hacher(std::string_view s) {
    std::size_t x = std::hash<std::string_view>{}(s);
    if constexpr (sizeof(std::size_t) > 4) x ^= x >> 32;
    return static_cast<std::uint32_t>(x);
  }
  template <class K>
  static std::uint32_t hacherCle(const K& key) {
    if constexpr (std::is_same_v<std::decay_t<K>, const char*> || std::is_same_v<std::decay_t<K>, char*>)
      return hacher(std::string_view(static_cast<const char*>(key)));
    else
      return hacher(std::string_view(key));
  }

  T& membre(size_type i) {
    if (i >= this->size()) throw std::out_of_range("key not found");
    return this->data()[i].second;
  }
  const T& membre(size_type i) const {
    if (i >= this->size()) throw std::out_of_range("key not found");
    return this->data()[i].second;
  }

  // The position of the first member whose key is `key`, or size().
  template <class K>
  size_type chercher(const K& key) const {
    if constexpr (kTexte<K>)
      if (index_) return chercherIndexe(key);
    return lire(key, 0);
  }
  template <class K>
  size_type lire(const K& key, size_type debut) const {
    const value_type* const d = this->data();
    const value_type* const f = d + this->size();
    for (const value_type* p = d + debut; p != f; ++p)
      if (key_compare{}(p->first, key)) return static_cast<size_type>(p - d);
    return this->size();
  }
  // The index for the members it covers, the others read.
  template <class K>
  size_type chercherIndexe(const K& key) const {
    if (index_->couverts > this->size()) return lire(key, 0);
    const std::uint32_t h = hacherCle(key);
    const std::size_t masque = index_->cases.size() - 1;
    for (std::size_t i = h & masque;; i = (i + 1) & masque) {
      const Case c = index_->cases[i];
      if (c.pos == kVide) break;
      if (c.h == h && key_compare{}(en(c.pos).first, key)) return c.pos;
    }
    return lire(key, index_->couverts);
  }

  // emplace and insert: the member of that key, or a new last one.
  template <class K, class V>
  std::pair<iterator, bool> placer(K&& key, V&& t) {
    accorder();
    const size_type n = this->size();
    if constexpr (kTexte<K>) {
      if (index_) {
        const std::uint32_t h = hacherCle(key);
        const std::size_t masque = index_->cases.size() - 1;
        std::size_t i = h & masque;
        for (;; i = (i + 1) & masque) {
          const Case c = index_->cases[i];
          if (c.pos == kVide) break;
          if (c.h == h && key_compare{}(en(c.pos).first, key)) return {this->begin() + ecart(c.pos), false};
        }
        place();
        Container::emplace_back(std::forward<K>(key), std::forward<V>(t));
        if (!loge(n + 1)) {
          if (index_->pleines + 1 > index_->cases.size() / 2) {
            agrandir();
            const std::size_t m = index_->cases.size() - 1;
            for (i = h & m; index_->cases[i].pos != kVide; i = (i + 1) & m) {
            }
          }
          index_->cases[i] = Case{static_cast<std::uint32_t>(n), h};
          ++index_->pleines;
          index_->couverts = n + 1;
        }
        return {std::prev(this->end()), true};
      }
    }
    for (size_type i = 0; i < n; ++i)
      if (key_compare{}(en(i).first, key)) return {this->begin() + ecart(i), false};
    place();
    Container::emplace_back(std::forward<K>(key), std::forward<V>(t));
    accorder();
    return {std::prev(this->end()), true};
  }

  size_type effacer(size_type i) {
    if (i >= this->size()) return 0;
    erase(this->begin() + ecart(i));
    return 1;
  }

  // Positions past what the table can hold: the object is read, unindexed.
  bool loge(size_type n) {
    if (n < kVide) return false;
    index_.reset();
    return true;
  }

  // Brings the index in step with the vector: made once the object is large
  // enough, the members appended to the vector itself added, made again if
  // members went without it knowing.
  void accorder() {
    if constexpr (kTexteCle) accorderTextes();
  }
  void accorderTextes() {
    const size_type n = this->size();
    if (!index_) {
      if (n >= kSeuil) refaire();
      return;
    }
    if (index_->couverts > n) {
      refaire();
      return;
    }
    if (loge(n)) return;
    while (index_->couverts < n) {
      if (index_->pleines + 1 > index_->cases.size() / 2) agrandir();
      const size_type p = index_->couverts++;
      const std::string_view k(en(p).first);
      const std::uint32_t h = hacher(k);
      const std::size_t masque = index_->cases.size() - 1;
      std::size_t i = h & masque;
      bool vu = false;
      for (; index_->cases[i].pos != kVide; i = (i + 1) & masque) {
        const Case c = index_->cases[i];
        if (c.h == h && std::string_view(en(c.pos).first) == k) {
          vu = true;
          break;
        }
      }
      if (vu) {
        index_->doublons = true;
      } else {
        index_->cases[i] = Case{static_cast<std::uint32_t>(p), h};
        ++index_->pleines;
      }
    }
  }

  static std::size_t casesPour(size_type n) {
    std::size_t c = 32;
    while (c / 2 < n) c *= 2;
    return c;
  }

  // The index made again from the keys, or dropped for a small object.
  void refaire() {
    const size_type n = this->size();
    if (n < kSeuil / 2 || n >= kVide) {
      index_.reset();
      return;
    }
    if (!index_) index_ = std::make_unique<Index>();
    index_->cases.assign(casesPour(n), Case{});
    index_->couverts = 0;
    index_->pleines = 0;
    index_->doublons = false;
    accorder();
  }

  // Twice the cases, filled again from the hashes they hold.
  void agrandir() {
    std::vector<Case> neuves(index_->cases.size() * 2);
    const std::size_t masque = neuves.size() - 1;
    for (const Case& c : index_->cases) {
      if (c.pos == kVide) continue;
      std::size_t i = c.h & masque;
      while (neuves[i].pos != kVide) i = (i + 1) & masque;
      neuves[i] = c;
    }
    index_->cases.swap(neuves);
  }

  // After members [debut, fin) were erased: theirs leave the index and those
  // after them move up. A repeated key may now have its next place to be found:
  // the index is then made again from the keys.
  void retirer(size_type debut, size_type fin) {
    if (!index_) return;
    const size_type n = this->size();
    if (index_->doublons || n < kSeuil / 2) {
      refaire();
      return;
    }
    const size_type k = fin - debut;
    if (k == 0) return;
    std::vector<Case> neuves(casesPour(n));
    const std::size_t masque = neuves.size() - 1;
    size_type pleines = 0;
    for (Case c : index_->cases) {
      if (c.pos == kVide || (c.pos >= debut && c.pos < fin)) continue;
      if (c.pos >= fin) c.pos = static_cast<std::uint32_t>(c.pos - k);
      std::size_t i = c.h & masque;
      while (neuves[i].pos != kVide) i = (i + 1) & masque;
      neuves[i] = c;
      ++pleines;
    }
    index_->cases.swap(neuves);
    index_->pleines = pleines;
    index_->couverts = n;
  }

  // Room for one more member. The library's pairs have const keys: such a pair
  // cannot be moved without a possible throw, so each time the vector grew it
  // copied every value already there, whole. This growth moves the values
  // across (keys, short texts, are copied).
  void place() {
    if (this->size() < this->capacity()) return;
    Container neuf;
    neuf.reserve(std::max<std::size_t>(4, 2 * this->capacity()));
    for (auto& e : conteneur()) neuf.emplace_back(e.first, std::move(e.second));
    conteneur().swap(neuf);
  }
};

}  // namespace qv
