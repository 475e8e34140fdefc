// A small pull reader of the XML that workbooks hold: elements, attributes,
// text and CDATA; comments and processing instructions skipped. Document type
// declarations are refused (workbooks have none, and entity expansion is how
// a few bytes become gigabytes). Checks that tags are balanced.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace qv::tableur::detail {

struct Attribut {
  std::string_view nom;     // qualified name
  std::string_view valeur;  // raw, entities not yet decoded
};

class LecteurXml {
 public:
  enum Evenement { Debut, Fin, Texte, FinDocument };

  explicit LecteurXml(std::string_view texte);

  // Next event; throws Echec("xml") on malformed text. An empty element
  // gives Debut then Fin.
  Evenement suivant();

  std::string_view nom() const { return nom_; }
  // The name without its namespace prefix.
  std::string_view local() const;
  const std::vector<Attribut>& attributs() const { return attributs_; }
  // Text of a Texte event: raw (entities to decode) unless cdata().
  std::string_view texte() const { return texte_; }
  bool cdata() const { return cdata_; }
  // Appends the text of the current Texte event, decoded.
  void ajouterTexte(std::string& out) const;

 private:
  std::string_view s_;
  std::size_t i_ = 0;
  std::string_view nom_, texte_;
  bool cdata_ = false;
  bool finEnAttente_ = false;
  bool racineVue_ = false;
  std::vector<Attribut> attributs_;
  std::vector<std::string_view> pile_;
};

// Appends `brut` with its entity and character references decoded; throws
// Echec("xml") on an unknown entity.
void decoderEntites(std::string_view brut, std::string& out);

std::string_view nomLocal(std::string_view nom);

}  // namespace qv::tableur::detail
