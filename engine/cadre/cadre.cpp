/*
 * Answers the frame's requests: entreeCadre reads "op" and hands the arguments to one handler,
 * which builds a fresh JSON answer and keeps nothing between calls. Lists from outside pass
 * through `filtrer`, so what comes back holds known ids, once each, in the caller's order. Stored
 * records are read by `lu`, which turns unreadable text into null instead of throwing. The
 * preferences and the display rules both go through normaliserProfil first, and the display rules
 * rely on the complete, typed object it returns.
 */
#include "cadre.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

namespace qv {

namespace {

using Textes = std::vector<std::string>;

// This order is also the default one: raccourcis appends the ids a stored arrangement lacks in the
// order given here.
const Textes kRaccourcis = {"metre", "stock", "catalogue", "chantiers", "clients", "fact", "ent", "abo"};
const char* const kRaccourciFixe = "abo";

bool contient(const Textes& l, const std::string& s) { return std::find(l.begin(), l.end(), s) != l.end(); }

// A missing key, a value of another type and an empty text all give "", so callers cannot tell
// them apart.
std::string texte(const Json& o, const char* cle) {
  if (o.is_object() && o.contains(cle) && o[cle].is_string()) return o[cle].get<std::string>();
  return "";
}

// The strings of a JSON list that belong to `permis`, once each, in their order.
Textes filtrer(const Json& v, const Textes& permis) {
  Textes r;
  // Anything but an array counts as an empty list, which lets callers pass a null for a missing
  // key.
  if (!v.is_array()) return r;
  for (const auto& x : v) {
    if (!x.is_string()) continue;
    std::string s = x.get<std::string>();
    if (contient(permis, s) && !contient(r, s)) r.push_back(s);
  }
  return r;
}

// Starting from an explicit array makes an empty list come out as [] and not as null.
Json liste(const Textes& l) {
  Json a = Json::array();
  for (const auto& s : l) a.push_back(s);
  return a;
}

// A stored text or an already parsed value; anything unreadable is null.
Json lu(const Json& args, const char* cleTexte, const char* cleObjet) {
  // The text takes precedence: when it is present but does not parse, the result is null and the
  // object under the other key is not tried.
  if (!args.is_object()) return Json();
  if (args.contains(cleTexte) && args[cleTexte].is_string()) {
    // With exceptions switched off, a parse error gives a discarded value, which the next line
    // turns into null.
    Json v = Json::parse(args[cleTexte].get<std::string>(), nullptr, false);
    return v.is_discarded() ? Json() : v;
  }
  if (args.contains(cleObjet)) return args[cleObjet];
  return Json();
}

// ---- home shortcuts ----

Json raccourcis(const Json& args) {
  // An unreadable or missing arrangement leads to the default order with nothing hidden. A stored
  // order of "fact", "x", "fact" becomes "fact" followed by the other known ids in their default
  // order.
  Json a = lu(args, "texte", "arrangement");
  Textes ordre = a.is_object() && a.contains("ordre") ? filtrer(a["ordre"], kRaccourcis) : Textes{};
  for (const auto& id : kRaccourcis)
    if (!contient(ordre, id)) ordre.push_back(id);
  Textes caches = a.is_object() && a.contains("caches") ? filtrer(a["caches"], kRaccourcis) : Textes{};
  // Runs after the filter, so a stored arrangement that hides the fixed shortcut is corrected on
  // reading.
  caches.erase(std::remove(caches.begin(), caches.end(), kRaccourciFixe), caches.end());
  return Json{{"ordre", liste(ordre)}, {"caches", liste(caches)}};
}

// Unlike raccourcis, this does not add missing ids: the answer holds just the known ones it was
// given. If either id is not in the list, or both are the same, the order stays as it was.
Json deplacer(const Json& args) {
  Textes ordre = filtrer(args.is_object() && args.contains("ordre") ? args["ordre"] : Json(), kRaccourcis);
  std::string id = texte(args, "id"), cible = texte(args, "cible");
  auto pi = std::find(ordre.begin(), ordre.end(), id);
  auto pc = std::find(ordre.begin(), ordre.end(), cible);
  if (pi != ordre.end() && pc != ordre.end() && pi != pc) {
    // The index is taken before the erase, which invalidates both iterators. From metre, stock,
    // catalogue, moving metre onto catalogue keeps k = 2: the erase leaves stock, catalogue, and
    // the insertion at 2 puts metre last. Moving catalogue onto metre has k = 0 and puts it first.
    auto k = static_cast<size_t>(pc - ordre.begin());
    ordre.erase(pi);
    ordre.insert(ordre.begin() + static_cast<std::ptrdiff_t>(std::min(k, ordre.size())), id);
  }
  return Json{{"ordre", liste(ordre)}};
}

// ---- company record ----

const Textes kRequis = {"nom", "siret", "adr", "ville", "tel", "mail", "assur"};

// An empty text is blank too, since all_of holds on an empty range; a missing field therefore
// counts as not filled in.
bool blanc(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

// The text without its spaces (also the no-break ones typed by copy and paste).
std::string compact(const std::string& s) {
  std::string r;
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // Dots and hyphens used as separators go as well, not only the blanks.
    if (c == ' ' || c == '\t' || c == '.' || c == '-') continue;
    // In UTF-8 the no-break space takes two bytes and the narrow one three, so the index has to
    // skip the trailing bytes. Other multi-byte characters are kept and then fail the digit or
    // letter tests of the callers.
    if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0xA0) { ++i; continue; }
    if (c == 0xE2 && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x80 &&
        static_cast<unsigned char>(s[i + 2]) == 0xAF) { i += 2; continue; }
    // ASCII lower case becomes upper case, which lets the IBAN and BIC checks test A to Z alone.
    r += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  }
  return r;
}

// Must hold before `luhn` is called, because that one subtracts '0' without checking.
bool chiffres(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
}

// Reads from the right and doubles every second digit, taking 9 off a result above 9, so 8 counts
// as 16 - 9 = 7. The sum must be a multiple of 10: "18" gives 8 + 2 = 10 and passes.
bool luhn(const std::string& s) {
  int somme = 0;
  bool double_ = false;
  for (auto it = s.rbegin(); it != s.rend(); ++it) {
    int d = *it - '0';
    if (double_) { d *= 2; if (d > 9) d -= 9; }
    somme += d;
    double_ = !double_;
  }
  return somme % 10 == 0;
}

// Like the other checks here, returns "" when there is nothing to report. An empty number is no
// error at this point, since entreprise lists it among the missing fields.
std::string verifierSiret(const std::string& brut) {
  std::string s = compact(brut);
  if (s.empty()) return "";
  if (!chiffres(s)) return "Le SIREN / SIRET ne contient que des chiffres : 9 pour le SIREN, 14 pour le SIRET.";
  if (s.size() != 9 && s.size() != 14) return "Le SIREN compte 9 chiffres et le SIRET 14 : vérifiez le numéro.";
  // The postal service's establishments are numbered outside the usual key.
  bool poste = s.compare(0, 9, "356000000") == 0;
  // A 14-digit number must pass twice, on its first nine digits and as a whole; a wrong digit in
  // the last five is caught by the second test.
  if (!poste && (!luhn(s.substr(0, 9)) || (s.size() == 14 && !luhn(s))))
    return "Ce numéro SIREN / SIRET n’existe pas : un chiffre est sans doute faux.";
  return "";
}

// Checks run from form to length to key, so the message names the first thing that fails. The key
// loop needs the form check before it: its letter values only make sense for digits and capitals.
std::string verifierIban(const std::string& brut) {
  std::string s = compact(brut);
  if (s.empty()) return "";
  bool forme = s.size() >= 4 && std::isalpha(static_cast<unsigned char>(s[0])) && std::isalpha(static_cast<unsigned char>(s[1])) &&
               std::isdigit(static_cast<unsigned char>(s[2])) && std::isdigit(static_cast<unsigned char>(s[3])) &&
               std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) || (c >= 'A' && c <= 'Z'); });
  if (!forme) return "L’IBAN commence par le code du pays et deux chiffres de contrôle (ex. FR76…), suivis de lettres et de chiffres.";
  if (s.size() < 15 || s.size() > 34 || (s.compare(0, 2, "FR") == 0 && s.size() != 27))
    return "L’IBAN n’a pas le bon nombre de caractères (27 pour un IBAN français).";
  // The country code and check digits move to the end before the remainder is taken, as the
  // standard's mod 97 test requires.
  std::string r = s.substr(4) + s.substr(0, 4);
  int reste = 0;
  for (unsigned char c : r) {
    int v = std::isdigit(c) ? c - '0' : c - 'A' + 10;
    // The whole number would overflow an int, so only the remainder is carried. A letter is worth
    // two digits (A = 10 to Z = 35) and shifts by 100, a digit by 10: with remainder 5, an F gives
    // 515 % 97 = 30. The intermediate value stays at or below 96 * 100 + 35.
    reste = v >= 10 ? (reste * 100 + v) % 97 : (reste * 10 + v) % 97;
  }
  if (reste != 1) return "L’IBAN est incorrect : sa clé de contrôle ne correspond pas. Vérifiez chaque caractère.";
  return "";
}

// The loop stops at the first bad character, and a wrong length skips it altogether.
std::string verifierBic(const std::string& brut) {
  std::string s = compact(brut);
  if (s.empty()) return "";
  bool ok = (s.size() == 8 || s.size() == 11);
  for (size_t i = 0; ok && i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    ok = i < 6 ? (c >= 'A' && c <= 'Z') : (std::isdigit(c) || (c >= 'A' && c <= 'Z'));
  }
  return ok ? "" : "Le BIC compte 8 ou 11 caractères : 6 lettres, puis lettres et chiffres.";
}

std::string verifierMail(const std::string& brut) {
  std::string s = brut;
  // On a text made only of blanks the search gives npos and everything is erased; the next line
  // then computes npos + 1 = 0, which is harmless on the empty text.
  s.erase(0, s.find_first_not_of(" \t"));
  s.erase(s.find_last_not_of(" \t") + 1);
  if (s.empty()) return "";
  auto a = s.find('@');
  bool ok = a != std::string::npos && a > 0 && s.find('@', a + 1) == std::string::npos && s.find(' ') == std::string::npos;
  if (ok) {
    auto p = s.find('.', a + 2);
    ok = p != std::string::npos && p + 1 < s.size();
  }
  return ok ? "" : "L’adresse e-mail semble incomplète (ex. contact@entreprise.fr).";
}

// Missing fields and wrong ones are reported apart. An empty siret or mail appears in `manques`
// without a message, while an empty iban or bic appears in neither because they are not required.
Json entreprise(const Json& args) {
  const Json ent = args.is_object() && args.contains("ent") && args["ent"].is_object() ? args["ent"] : Json::object();
  Textes manques;
  for (const auto& k : kRequis)
    if (blanc(texte(ent, k.c_str()))) manques.push_back(k);
  Json erreurs = Json::object();
  // A field gets a key only when its check returned a message, so the page can test for the key
  // itself.
  auto noter = [&](const char* champ, const std::string& m) { if (!m.empty()) erreurs[champ] = m; };
  noter("siret", verifierSiret(texte(ent, "siret")));
  noter("iban", verifierIban(texte(ent, "iban")));
  noter("bic", verifierBic(texte(ent, "bic")));
  noter("mail", verifierMail(texte(ent, "mail")));
  return Json{{"requis", liste(kRequis)}, {"manques", liste(manques)}, {"erreurs", erreurs}};
}

// ---- installer preferences ----

const Textes kFournitures = {"m2", "posee", "rouleau", "non"};
// The supply choices without "non": the values a default mode, or a project's own mode, may take.
const Textes kModes = {"m2", "rouleau", "posee"};
const Textes kPose = {"net", "matiere"};
const Textes kTarifs = {"pro"};
const Textes kNegocies = {"oui"};
const Textes kLogiciels = {"tovelisk", "extrabat", "pennylane", "autre"};

// Catalogue given by the page: {fab: [range ids]}.
Textes fabricants(const Json& fabs) {
  Textes r;
  if (fabs.is_object())
    for (auto it = fabs.begin(); it != fabs.end(); ++it) r.push_back(it.key());
  return r;
}
// A brand the catalogue does not know gives an empty list, and filtering against it drops whatever
// was stored.
Textes gammesDe(const Json& fabs, const std::string& fab) {
  Textes r;
  if (fabs.is_object() && fabs.contains(fab) && fabs[fab].is_array())
    for (const auto& g : fabs[fab])
      if (g.is_string()) r.push_back(g.get<std::string>());
  return r;
}

// Returns null when there is no profile, otherwise an object with all its keys present and of the
// right type. The function `poseur` reads those keys without checking, so a key dropped here would
// break it.
Json normaliserProfil(const Json& p, const Json& fabs) {
  if (!p.is_object()) return Json();
  Textes marques = filtrer(p.contains("marques") ? p["marques"] : Json(), fabricants(fabs));
  Json gammes = Json::object();
  if (p.contains("gammes") && p["gammes"].is_object()) {
    for (const auto& m : marques) {
      if (!p["gammes"].contains(m)) continue;
      Textes g = filtrer(p["gammes"][m], gammesDe(fabs, m));
      // A brand left with no known range gets no entry at all. An empty entry would make poseur
      // hide the brand's whole list; a missing one hides nothing.
      if (!g.empty()) gammes[m] = liste(g);
    }
  }
  Textes fournitures = filtrer(p.contains("fournitures") ? p["fournitures"] : Json(), kFournitures);
  // "non" excludes the other choices, whatever was stored beside it, and the next lines clear the
  // default mode for the same reason.
  if (contient(fournitures, "non")) fournitures = {"non"};
  std::string defaut = texte(p, "fournitureDefaut");
  if (contient(fournitures, "non") || !contient(kModes, defaut)) defaut = "";
  // The default must be among the offered modes: "m2" with default "rouleau" becomes both. An
  // empty list is left empty because it means no restriction, and adding to it would hide the
  // other modes.
  if (!defaut.empty() && !fournitures.empty() && !contient(fournitures, defaut)) fournitures.push_back(defaut);
  auto champ = [&](const char* k, const Textes& permis) { return liste(filtrer(p.contains(k) ? p[k] : Json(), permis)); };
  return Json{{"marques", liste(marques)}, {"gammes", gammes}, {"fournitures", liste(fournitures)}, {"fournitureDefaut", defaut},
              {"pose", champ("pose", kPose)}, {"tarifs", champ("tarifs", kTarifs)}, {"negocies", champ("negocies", kNegocies)},
              {"logiciels", champ("logiciels", kLogiciels)}};
}

Json preferences(const Json& args, const Json& fabsCatalogue) {
  Json r = lu(args, "texte", "record");
  const Json& fabs = args.is_object() && args.contains("fabs") ? args["fabs"] : fabsCatalogue;
  // A profile passed directly is normalised at once, without the version test that a stored record
  // has to pass.
  if (args.is_object() && args.contains("profil")) return Json{{"profil", normaliserProfil(args["profil"], fabs)}};
  // "absent" tells a record that is missing or of another version from one that was read but holds
  // no usable profile; both have a null profile.
  if (!r.is_object() || !r.contains("v") || !r["v"].is_number() || r["v"].get<double>() != 1) return Json{{"absent", true}, {"profil", nullptr}};
  return Json{{"profil", normaliserProfil(r.contains("profil") ? r["profil"] : Json(), fabs)}};
}

// What the preferences hide on the calculator; what the current project uses
// always stays.
Json poseur(const Json& args, const Json& fabsCatalogue) {
  const Json vide = Json::object();
  const Json& a = args.is_object() ? args : vide;
  const Json& fabs = a.contains("fabs") ? a["fabs"] : fabsCatalogue;
  Json profil = normaliserProfil(a.contains("profil") ? a["profil"] : Json(), fabs);
  const Json projet = a.contains("projet") && a["projet"].is_object() ? a["projet"] : Json::object();
  const Json opts = projet.contains("opts") && projet["opts"].is_object() ? projet["opts"] : Json::object();
  Json r{{"fabs", Json::array()}, {"gammes", Json::array()}, {"memb", Json::array()}, {"base", Json::array()},
         {"membBloc", false}, {"tpBloc", false}, {"svPvPro", false}, {"exportExt", false}, {"csv", false},
         {"logiciels", Json::array()}};
  // Without a profile nothing is hidden: the lists are still empty and the flags false.
  if (!profil.is_object()) return r;
  auto l = [&](const char* k) { Textes t; for (const auto& x : profil[k]) t.push_back(x.get<std::string>()); return t; };
  Textes marques = l("marques"), fournitures = l("fournitures"), pose = l("pose"), logiciels = l("logiciels");

  // Manufacturer list: only when one kept brand is offered at all.
  Textes offerts = a.contains("listeFabs") ? filtrer(a["listeFabs"], fabricants(fabs)) : fabricants(fabs);
  // The manufacturer the form shows (the page may derive it from the range).
  std::string fabCourant = a.contains("fab") && a["fab"].is_string() ? a["fab"].get<std::string>() : texte(projet, "fab");
  // If none of the kept brands is on offer, hiding the others would leave the list without a
  // choice, so the brand filter is then skipped.
  bool unGarde = std::any_of(marques.begin(), marques.end(), [&](const std::string& m) { return contient(offerts, m); });
  if (!marques.empty() && unGarde)
    for (const auto& f : offerts)
      if (!contient(marques, f) && f != fabCourant) r["fabs"].push_back(f);

  // Ranges: the brand's list when it has one; the selected ranges stay.
  for (const auto& f : fabricants(fabs)) {
    // Only brands with a list of their own restrict their ranges; for the others every range stays
    // visible.
    if (!profil["gammes"].contains(f)) continue;
    Textes gardees;
    for (const auto& g : profil["gammes"][f]) gardees.push_back(g.get<std::string>());
    for (const auto& g : gammesDe(fabs, f))
      if (!contient(gardees, g) && g != texte(projet, "gamme") && g != texte(projet, "fGamme")) r["gammes"].push_back(g);
  }

  std::string memb = texte(opts, "memb");
  // An unknown or missing mode counts as "m2", so that mode is then the one kept visible as in
  // use.
  if (!contient(kModes, memb)) memb = "m2";
  bool non = contient(fournitures, "non");
  if (!fournitures.empty() && !non)
    for (const auto& m : kModes)
      if (!contient(fournitures, m) && m != memb) r["memb"].push_back(m);
  std::string base = texte(projet, "base") == "net" ? "net" : "matiere";
  if (!pose.empty())
    for (const auto& b : kPose)
      if (!contient(pose, b) && b != base) r["base"].push_back(b);
  // Needs an explicit false in the project; a missing "fournir" does not hide the block.
  r["membBloc"] = non && opts.contains("fournir") && opts["fournir"] == false;

  // Only a JSON true counts; a 1 or a "true" text does not.
  auto vrai = [&](const char* k) { return a.contains(k) && a[k] == true; };
  r["tpBloc"] = profil["negocies"].empty() && !vrai("negocies");
  r["svPvPro"] = profil["tarifs"].empty() && !vrai("prixPro") && !vrai("champPro");
  bool avecLogiciels = !logiciels.empty();
  // With no software chosen both exports stay visible. With only "autre" chosen, exportExt is
  // hidden and csv stays.
  r["exportExt"] = avecLogiciels && !contient(logiciels, "extrabat") && !contient(logiciels, "pennylane");
  r["csv"] = avecLogiciels && !contient(logiciels, "extrabat") && !contient(logiciels, "autre");
  if (avecLogiciels)
    for (const auto& x : kLogiciels)
      if (!contient(logiciels, x)) r["logiciels"].push_back(x);
  return r;
}

}  // namespace

// Passes a null catalogue: unless the arguments carry "fabs", no brand is known and the profile
// loses its brands and ranges.
Json entreeCadre(const Json& args) { return entreeCadre(args, Json()); }

Json entreeCadre(const Json& args, const Json& fabsCatalogue) {
  // Arguments that are not an object give an empty operation and end in the error answer, so
  // handlers are reached only with an object.
  std::string op = texte(args, "op");
  if (op == "raccourcis") return raccourcis(args);
  if (op == "deplacer") return deplacer(args);
  if (op == "entreprise") return entreprise(args);
  if (op == "preferences") return preferences(args, fabsCatalogue);
  if (op == "poseur") return poseur(args, fabsCatalogue);
  return Json{{"erreur", "opération inconnue"}};
}

}  // namespace qv
