// The engine's one JSON type. Ordered, so fields the engine does not know keep
// their place when a record is repaired and written back.
#pragma once
#include <nlohmann/json.hpp>

#include <algorithm>
#include <utility>

namespace qv {

// The library's ordered map keeps its members in a vector of pairs whose keys
// are const: such a pair cannot be moved without a possible throw, so each time
// the vector grows it copied every value already there, whole. A result built
// member by member (its long lists first) was copied again at each doubling,
// and parsing a record copied every nested object as its parent grew. This map
// grows its storage itself and moves the values across (keys, short texts, are
// copied); everything else is the library's.
template <class Key, class T, class IgnoredLess = std::less<Key>,
          class Allocator = std::allocator<std::pair<const Key, T>>>
struct CarteOrdonnee : nlohmann::ordered_map<Key, T, IgnoredLess, Allocator> {
  using Base = nlohmann::ordered_map<Key, T, IgnoredLess, Allocator>;
  using Container = typename Base::Container;
  using iterator = typename Base::iterator;
  using const_iterator = typename Base::const_iterator;
  using value_type = typename Base::value_type;
  using key_compare = typename Base::key_compare;
  using Base::Base;

  template <class KeyType>
  using SiCle = nlohmann::detail::enable_if_t<
      nlohmann::detail::is_usable_as_key_type<key_compare, Key, KeyType>::value, int>;

  std::pair<iterator, bool> emplace(const Key& key, T&& t) {
    place();
    return Base::emplace(key, std::forward<T>(t));
  }
  template <class KeyType, SiCle<KeyType> = 0>
  std::pair<iterator, bool> emplace(KeyType&& key, T&& t) {
    place();
    return Base::emplace(std::forward<KeyType>(key), std::forward<T>(t));
  }
  T& operator[](const Key& key) { return emplace(key, T{}).first->second; }
  template <class KeyType, SiCle<KeyType> = 0>
  T& operator[](KeyType&& key) {
    return emplace(std::forward<KeyType>(key), T{}).first->second;
  }
  const T& operator[](const Key& key) const { return this->at(key); }
  template <class KeyType, SiCle<KeyType> = 0>
  const T& operator[](KeyType&& key) const {
    return this->at(std::forward<KeyType>(key));
  }
  std::pair<iterator, bool> insert(value_type&& value) {
    place();
    return Base::insert(std::move(value));
  }
  std::pair<iterator, bool> insert(const value_type& value) {
    place();
    return Base::insert(value);
  }
  template <typename InputIt, typename = typename Base::template require_input_iter<InputIt>>
  void insert(InputIt first, InputIt last) {
    for (auto it = first; it != last; ++it) insert(*it);
  }
  // Appends a member whose key the caller knows is not there yet (no search).
  T& ajouterNouveau(const Key& key, T&& t) {
    place();
    Container::emplace_back(key, std::forward<T>(t));
    return Container::back().second;
  }

 private:
  // Room for one more member.
  void place() {
    if (this->size() < this->capacity()) return;
    Container neuf;
    neuf.reserve(std::max<std::size_t>(4, 2 * this->capacity()));
    for (auto& e : *this) neuf.emplace_back(e.first, std::move(e.second));
    static_cast<Container&>(*this).swap(neuf);
  }
};

using Json = nlohmann::basic_json<CarteOrdonnee>;

// Parses without throwing: malformed text gives a discarded value. The same
// value as the library's parser, read faster (json_texte.cpp).
Json parseJson(const std::string& text);

// The text of `v` as dump() writes it without indent, invalid UTF-8 replaced:
// the same bytes, written faster.
std::string texteJson(const Json& v);
}  // namespace qv
