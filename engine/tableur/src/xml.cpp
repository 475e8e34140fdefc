/*
 * Cuts XML text into events, one for each call to suivant(), and decodes references only when a
 * caller asks for the text. Names, attribute values and text are views into the buffer given to
 * the constructor, which must outlive the reader and whatever is taken from it. A stack of open
 * element names checks that tags balance and tells whether the position is inside the root. What
 * the reader rejects goes through malForme, which throws Echec("xml"), so a caller may already
 * have handled earlier events when the error comes.
 */
#include "xml.hpp"

#include <cstdint>
#include <cstring>

#include "tableur/tableur.hpp"

namespace qv::tableur::detail {

namespace {

// Never returning is part of the contract: decoderEntites leaves its digit `v` unset on the branch
// that calls this.
[[noreturn]] void malForme(const std::string& quoi) { throw Echec("xml", "XML mal formé : " + quoi); }

bool blanc(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The characters that end a name, looked up (every name of a sheet is read
// character by character).
struct FinsDeNom {
  bool t[256] = {};
  constexpr FinsDeNom() {
    for (unsigned char c : {' ', '\t', '\n', '\r', '>', '/', '=', '?'}) t[c] = true;
  }
};
constexpr FinsDeNom kFinsDeNom;
// The cast matters where char is signed: bytes of accented letters would otherwise give a negative
// index.
bool finNom(char c) { return kFinsDeNom.t[static_cast<unsigned char>(c)]; }

// The caller must already have excluded surrogates and values above 0x10FFFF. The euro sign,
// 0x20AC, takes the three-byte branch and gives E2 82 AC.
void utf8(std::uint32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

// Lets callers recognise an element whatever prefix the writing program chose: "x:row" and "row"
// both give "row".
std::string_view nomLocal(std::string_view nom) {
  std::size_t k = nom.find(':');
  return k == std::string_view::npos ? nom : nom.substr(k + 1);
}

// Works in a single pass, so `&amp;lt;` gives the text `&lt;` and not `<`. If it throws, `out`
// keeps what was appended before the bad reference.
void decoderEntites(std::string_view b, std::string& out) {
  std::size_t i = 0;
  while (i < b.size()) {
    std::size_t a = b.find('&', i);
    if (a == std::string_view::npos) {
      out.append(b.substr(i));
      return;
    }
    out.append(b.substr(i, a - i));
    std::size_t f = b.find(';', a);
    // The distance limit also stops a stray "&" from pairing with a semicolon far away; the
    // longest plain reference, `&#x10FFFF;`, needs 9.
    if (f == std::string_view::npos || f - a > 12) malForme("référence d’entité non terminée");
    std::string_view e = b.substr(a + 1, f - a - 1);
    if (e == "lt") out += '<';
    else if (e == "gt") out += '>';
    else if (e == "amp") out += '&';
    else if (e == "quot") out += '"';
    else if (e == "apos") out += '\'';
    else if (e.size() >= 2 && e[0] == '#') {
      std::uint32_t c = 0;
      bool hexa = e[1] == 'x';
      std::size_t k = hexa ? 2 : 1;
      if (k >= e.size()) malForme("référence de caractère vide");
      for (; k < e.size(); ++k) {
        char d = e[k];
        unsigned v;
        if (d >= '0' && d <= '9') v = static_cast<unsigned>(d - '0');
        else if (hexa && d >= 'a' && d <= 'f') v = static_cast<unsigned>(d - 'a' + 10);
        else if (hexa && d >= 'A' && d <= 'F') v = static_cast<unsigned>(d - 'A' + 10);
        else malForme("référence de caractère invalide");
        c = c * (hexa ? 16 : 10) + v;
        // Checked after each digit, so c is small enough for the next multiplication not to wrap
        // in 32 bits.
        if (c > 0x10FFFF) malForme("référence de caractère hors d’Unicode");
      }
      if (c == 0 || (c >= 0xD800 && c <= 0xDFFF)) malForme("référence de caractère interdite");
      utf8(c, out);
    } else {
      malForme("entité inconnue « " + std::string(e) + " »");
    }
    i = f + 1;
  }
}

LecteurXml::LecteurXml(std::string_view texte) : s_(texte) {
  // Left in place, the byte-order mark would be taken for text before the root element and
  // refused.
  if (s_.size() >= 3 && std::memcmp(s_.data(), "\xEF\xBB\xBF", 3) == 0) i_ = 3;
}

std::string_view LecteurXml::local() const { return nomLocal(nom_); }

void LecteurXml::ajouterTexte(std::string& out) const {
  // In CDATA an ampersand is an ordinary character, so the text is copied untouched.
  if (cdata_) out.append(texte_);
  else decoderEntites(texte_, out);
}

LecteurXml::Evenement LecteurXml::suivant() {
  // Second half of an empty element such as `<c/>`: nom_ still holds its name, so local() is right
  // for this Fin too.
  if (finEnAttente_) {
    finEnAttente_ = false;
    pile_.pop_back();
    return Fin;
  }
  for (;;) {
    // Running out of input is a proper end only when every element is closed and a root was seen.
    // Further calls give FinDocument again.
    if (i_ >= s_.size()) {
      if (!pile_.empty()) malForme("élément « " + std::string(pile_.back()) + " » non fermé");
      if (!racineVue_) malForme("document vide");
      return FinDocument;
    }
    if (s_[i_] != '<') {
      std::size_t f = s_.find('<', i_);
      if (f == std::string_view::npos) f = s_.size();
      texte_ = s_.substr(i_, f - i_);
      cdata_ = false;
      i_ = f;
      // Outside the root only white space is allowed, and it produces no event.
      if (pile_.empty()) {
        for (char c : texte_)
          if (!blanc(c)) malForme("texte hors de l’élément racine");
        continue;
      }
      return Texte;
    }
    // The character after "<" tells the kind of markup; most are start tags.
    char apres = i_ + 1 < s_.size() ? s_[i_ + 1] : '\0';
    if (apres == '!') {
      std::string_view reste = s_.substr(i_);
      // A comment inside text splits it into two Texte events, so callers have to append pieces
      // rather than replace what they hold.
      if (reste.substr(0, 4) == "<!--") {
        std::size_t f = s_.find("-->", i_ + 4);
        if (f == std::string_view::npos) malForme("commentaire non fermé");
        i_ = f + 3;
        continue;
      }
      if (reste.substr(0, 9) == "<![CDATA[") {
        std::size_t f = s_.find("]]>", i_ + 9);
        if (f == std::string_view::npos) malForme("section CDATA non fermée");
        if (pile_.empty()) malForme("CDATA hors de l’élément racine");
        texte_ = s_.substr(i_ + 9, f - i_ - 9);
        cdata_ = true;
        i_ = f + 3;
        return Texte;
      }
      malForme("déclaration de type de document refusée");
    }
    if (apres == '?') {
      std::size_t f = s_.find("?>", i_ + 2);
      if (f == std::string_view::npos) malForme("instruction non fermée");
      i_ = f + 2;
      continue;
    }
    if (apres == '/') {
      std::size_t d = i_ + 2, k = d;
      while (k < s_.size() && !finNom(s_[k])) ++k;
      nom_ = s_.substr(d, k - d);
      while (k < s_.size() && blanc(s_[k])) ++k;
      if (k >= s_.size() || s_[k] != '>') malForme("balise fermante invalide");
      // Qualified names are compared, so `</x:c>` does not close `<c>`.
      if (pile_.empty() || pile_.back() != nom_) malForme("balise « " + std::string(nom_) + " » fermée sans être ouverte");
      pile_.pop_back();
      i_ = k + 1;
      return Fin;
    }
    // Start tag.
    std::size_t d = i_ + 1, k = d;
    while (k < s_.size() && !finNom(s_[k])) ++k;
    if (k == d) malForme("nom d’élément manquant");
    nom_ = s_.substr(d, k - d);
    // Cleared only here: during a later Texte or Fin event, attributs() still shows those of the
    // last start tag.
    attributs_.clear();
    for (;;) {
      while (k < s_.size() && blanc(s_[k])) ++k;
      if (k >= s_.size()) malForme("balise non fermée");
      if (s_[k] == '>') {
        ++k;
        break;
      }
      if (s_[k] == '/') {
        if (k + 1 >= s_.size() || s_[k + 1] != '>') malForme("balise invalide");
        k += 2;
        // The name is still pushed below; the next call pops it and reports Fin.
        finEnAttente_ = true;
        break;
      }
      std::size_t an = k;
      while (k < s_.size() && !finNom(s_[k])) ++k;
      // An empty name means a stray character such as "=" or "?" where an attribute should start.
      if (k == an) malForme("attribut invalide");
      std::string_view nomA = s_.substr(an, k - an);
      while (k < s_.size() && blanc(s_[k])) ++k;
      if (k >= s_.size() || s_[k] != '=') malForme("attribut sans valeur");
      ++k;
      while (k < s_.size() && blanc(s_[k])) ++k;
      if (k >= s_.size() || (s_[k] != '"' && s_[k] != '\'')) malForme("valeur d’attribut sans guillemets");
      char q = s_[k];
      std::size_t f = s_.find(q, k + 1);
      if (f == std::string_view::npos) malForme("valeur d’attribut non fermée");
      std::string_view v = s_.substr(k + 1, f - k - 1);
      // XML forbids a literal "<" here; it usually shows that a closing quote is missing.
      if (v.find('<') != std::string_view::npos) malForme("« < » dans une valeur d’attribut");
      attributs_.push_back({nomA, v});
      k = f + 1;
    }
    // An empty stack after a root has been seen means that the root is closed, so this tag would
    // start a second one.
    if (pile_.empty() && racineVue_) malForme("plusieurs éléments racines");
    racineVue_ = true;
    // No workbook part nests deeper than a dozen levels.
    if (pile_.size() >= 256) malForme("imbrication trop profonde");
    pile_.push_back(nom_);
    i_ = k;
    return Debut;
  }
}

}  // namespace qv::tableur::detail
