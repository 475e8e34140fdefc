// Engine entry "pieces": numbered quotes. Numbering runs the calculation of
// the record it is given, and reopening starts from a fresh record: both are
// done here, above the modules they need. The register's pieces live in the
// engine context, loaded when the page's cache of them changes.
#include "calcul.hpp"
#include "entrees_calcul.hpp"
#include "pdf_montants.hpp"
#include "pieces.hpp"
#include "pose.hpp"
#include "projet.hpp"

namespace qv {

Json entreePieces(const Json& args, Contexte& contexte) {
  const std::string op = texte(args, "op");
  const std::string lang = texte(args, "lang", "fr");
  if (op == "preparer") {
    // The snapshot is the quote's French text, whatever the interface
    // language: a quote keeps its fingerprint (and number) when the user
    // switches languages, and the server's documents read French.
    OptionsCalcul o;
    o.lang = "fr";
    o.loc = "fr-FR";
    // The quote as the screen shows it once the cutting plan was consulted
    // (whole rolls sell what the strips need); "calepinage": false for the
    // calculation alone.
    const bool calepinage = champ(args, "calepinage") != false;
    auto calculerDevis = [&](const Json& projet) {
      Json calcul = calepinage ? calculerAvecCalepinage(projet, o) : calculer(projet, o);
      Json montants = entreePdfMontants(Json{{"projet", projet}, {"calcul", calcul}});
      Json total = champ(montants, "total");
      return Json{{"calcul", std::move(calcul)}, {"total", std::move(total)}};
    };
    const Json textes = textesPose("fr");
    return preparerNumerotation(args, calculerDevis, textes["textes"][8].get<std::string>());
  }
  if (op == "ouvrir") return ouvrirDevis(args, projetDefaut(langueNormalisee(lang)));
  if (op == "registre-charger") {
    RegistrePieces& r = contexte.ensemble<RegistrePieces>();
    const Json& pieces = champ(args, "pieces");
    const Json& etats = champ(args, "etatsFacturation");
    r.pieces = pieces.is_array() ? pieces : Json::array();
    r.etatsFacturation = etats.is_object() ? etats : Json::object();
    return Json{{"n", r.pieces.size()}};
  }
  // Without the pieces, the register draws those of the context.
  if (op == "registre" && !(args.is_object() && args.contains("pieces"))) {
    static const RegistrePieces vide;
    const RegistrePieces* r = contexte.trouver<RegistrePieces>();
    if (!r) r = &vide;
    return registreDevis(args, r->pieces, r->etatsFacturation);
  }
  return entreePiecesSimple(args);
}

}  // namespace qv
