// qv: the engine on the command line.
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "api.hpp"
#include "json.hpp"
#include "tableur/tableur.hpp"
#include "tableur_api.hpp"

namespace {

const char* kUsage =
    "usage: qv [--version]\n"
    "       qv call ENTRY [FILE|-]        run an engine entry on a JSON argument text\n"
    "       qv record [FILE|-] [--lang L]  print the repaired project record\n"
    "       qv membrane [FILE|-]           membrane choice of each zone\n"
    "       qv calc [FILE|-] [--lang L] [--loc LOC]\n"
    "       qv plan [FILE|-]               cutting plan\n"
    "       qv sheet FILE                  first worksheet of a workbook (XLSX), as tab-separated lines\n"
    "       qv sheet --write [TABLE|-] [-o OUT]\n"
    "                                      workbook of a table (tab-separated lines or a JSON list of rows)\n"
    "       qv articles import FILE        import an article list or a supplier price list (XLSX, CSV):\n"
    "                                      the report, then the resulting list and purchase entries\n"
    "       qv entries                     list the engine entries\n";

// Takes the whole input as raw bytes, from standard input when the path is "-". The false result
// means the file could not be opened; an empty file gives an empty text and true.
bool lireFichier(const std::string& chemin, std::string& out) {
  if (chemin == "-") {
    out.assign(std::istreambuf_iterator<char>(std::cin), {});
    return true;
  }
  // Binary mode matters: a workbook is a ZIP archive, which newline translation would damage on
  // platforms that do it.
  std::ifstream f(chemin, std::ios::binary);
  if (!f) return false;
  out.assign(std::istreambuf_iterator<char>(f), {});
  return true;
}

// A cell typed as the reader gives numbers back (a point, no grouping) is a number.
bool nombreSimple(const std::string& t) {
  // `d` marks where digits must start, after an optional minus. "-12.5" passes, while "12.", ".5",
  // "+3" and "1 200" fail and so stay texts.
  std::size_t k = !t.empty() && t[0] == '-' ? 1 : 0, d = k;
  while (k < t.size() && t[k] >= '0' && t[k] <= '9') ++k;
  if (k == d) return false;
  if (k < t.size() && t[k] == '.') {
    std::size_t f = ++k;
    while (k < t.size() && t[k] >= '0' && t[k] <= '9') ++k;
    if (k == f) return false;
  }
  return k == t.size();
}

// Both directions of the sheet command: by default a workbook is read and printed as text, with
// --write a table becomes a workbook. It returns 2 for an unknown option and 1 when reading,
// converting or writing fails.
int feuille(int argc, char** argv) {
  namespace tb = qv::tableur;
  bool ecrire = false;
  std::string chemin, sortie;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--write") ecrire = true;
    else if (a == "-o" && i + 1 < argc) sortie = argv[++i];
    else if (a.rfind("--", 0) == 0) {
      std::cerr << "qv: option inconnue " << a << "\n" << kUsage;
      return 2;
    } else chemin = a;
  }
  if (chemin.empty()) chemin = "-";
  std::string octets;
  if (!lireFichier(chemin, octets)) {
    std::cerr << "qv: impossible de lire " << chemin << "\n";
    return 1;
  }
  if (!ecrire) {
    qv::Json r = qv::lireClasseurOctets(octets, chemin);
    if (r.contains("erreur")) {
      std::cerr << "qv: " << r["message"].get<std::string>() << "\n";
      return 1;
    }
    std::string t = r["texte"].get<std::string>();
    // The closing newline is added only to a non-empty text, so an empty sheet prints nothing at
    // all.
    std::cout << t << (t.empty() ? "" : "\n");
    return 0;
  }
  tb::Table table;
  // The input format is found by trying JSON first. Only a list takes the engine entry; anything
  // else, including another valid JSON value, is read as tab-separated lines.
  qv::Json j = qv::parseJson(octets);
  if (j.is_array()) {
    qv::Json r = qv::parseJson(qv::appeler("classeur-ecrire", qv::ecrireJson(qv::Json{{"table", j}})));
    if (r.contains("erreur")) {
      std::cerr << "qv: " << r["message"].get<std::string>() << "\n";
      return 1;
    }
    // `octets` held the input until here; from now on both branches leave the finished workbook in
    // it for the common output step.
    qv::depuisBase64(r["base64"].get<std::string>(), octets);
  } else {
    for (const auto& l : tb::lireTexte(octets).lignes) {
      tb::Ligne ligne;
      std::size_t i = 0;
      // Cuts at every tab and keeps empty cells: "a\t\tb" gives three cells, "a\t" gives two, and
      // an empty line gives one empty cell.
      for (;;) {
        std::size_t f = l.find('\t', i);
        std::string c = l.substr(i, f == std::string::npos ? std::string::npos : f - i);
        // Only forms that `nombreSimple` accepts become numeric cells: "12.5" is stored as a
        // number, "12,5" stays text.
        if (nombreSimple(c)) ligne.emplace_back(std::stod(c));
        else ligne.emplace_back(c);
        if (f == std::string::npos) break;
        i = f + 1;
      }
      table.push_back(std::move(ligne));
    }
    try {
      octets = tb::ecrireClasseur(table);
    } catch (const std::exception& e) {
      std::cerr << "qv: " << e.what() << "\n";
      return 1;
    }
  }
  if (sortie.empty()) {
    std::cout.write(octets.data(), static_cast<std::streamsize>(octets.size()));
    return 0;
  }
  std::ofstream f(sortie, std::ios::binary);
  f.write(octets.data(), static_cast<std::streamsize>(octets.size()));
  // A failed open leaves the stream in error and the write does not clear it, so this one test
  // covers both failures.
  if (!f) {
    std::cerr << "qv: impossible d’écrire " << sortie << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

// The report and the resulting list of an import into an empty context.
int articles(int argc, char** argv) {
  // The argument count is tested first because argv[2] may be read only once it is known to exist.
  if (argc < 4 || std::string(argv[2]) != "import") {
    std::cerr << kUsage;
    return 2;
  }
  std::string chemin = argv[3], octets;
  if (!lireFichier(chemin, octets)) {
    std::cerr << "qv: " << chemin << ": le fichier n’a pas pu être lu\n";
    return 1;
  }
  // Keeps what follows the last slash: in "prix/liste.csv" the slash is at index 4, so the name
  // starts at 5, "liste.csv". A path without a slash is kept whole.
  std::string nom = chemin.substr(chemin.find_last_of('/') == std::string::npos ? 0 : chemin.find_last_of('/') + 1);
  // The date and the identifiers are supplied by the caller with fixed values, so the same file
  // gives the same output at each run.
  qv::Json args{{"nom", nom}, {"date", ""}, {"ids", qv::Json::array({"f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8"})}};
  qv::Json r = qv::Json::parse(qv::appelerOctets("articles-importer", args.dump(), octets));
  for (const auto& p : r.value("rapport", qv::Json::array())) {
    std::string ligne;
    // A report line is a list of pieces; each gives its "t" text when it has one, otherwise its
    // "d" text, and they are joined without separators.
    for (const auto& s : p) ligne += s.contains("t") ? s["t"].get<std::string>() : s["d"].get<std::string>();
    std::cout << ligne << "\n";
  }
  // Tells whether the import named this set among those to be saved; a set it did not name is not
  // printed.
  auto enregistre = [&r](const char* quoi) {
    for (const auto& e : r.value("enregistrer", qv::Json::array()))
      if (e == quoi) return true;
    return false;
  };
  // Asks the engine for the set as it stands after the import. This relies on the import call
  // above having run in the same process, since no context is passed here.
  auto enregistrement = [](const char* quoi) {
    return qv::Json::parse(qv::appeler("articles-enregistrement", qv::Json{{"quoi", quoi}}.dump()));
  };
  if (enregistre("catalogue")) {
    std::cout << "\ncode\tlibellé\tunité\tprix HT\ttype\tfamille\n";
    const qv::Json liste = enregistrement("catalogue");
    for (const auto& a : liste["items"]) {
      std::string l;
      // Texts are printed as they are and numbers in short form; other values appear as JSON, so a
      // null cell prints "null".
      for (std::size_t i = 0; i < a.size(); ++i) l += (i ? "\t" : "") + (a[i].is_string() ? a[i].get<std::string>() : a[i].is_number() ? qv::tableur::nombreCourt(a[i].get<double>()) : a[i].dump());
      std::cout << l << "\n";
    }
  }
  if (enregistre("fournisseurs")) {
    const qv::Json f = enregistrement("fournisseurs");
    std::cout << "\nclé\tfournisseur\tcode\tlibellé\tunité\tconditionnement\tprix d’achat HT\n";
    for (auto it = f["art"].begin(); it != f["art"].end(); ++it)
      for (const auto& e : it.value()) {
        // An entry names its supplier by identifier. The name replaces it when the supplier list
        // knows it; otherwise the identifier itself is printed.
        std::string nomF = e.value("f", "");
        for (const auto& s : f["liste"])
          if (s.value("id", "") == nomF) nomF = s.value("nom", "");
        std::cout << it.key() << "\t" << nomF << "\t" << e.value("code", "") << "\t" << e.value("lib", "") << "\t" << e.value("u", "")
                  << "\t" << (e["cd"].is_string() ? e["cd"].get<std::string>() : e["cd"].dump()) << "\t" << (e["pa"].is_number() ? qv::tableur::nombreCourt(e["pa"].get<double>()) : e["pa"].dump()) << "\n";
      }
  }
  // The exit code follows the import's own verdict, after the report and the lists have been
  // printed, so a refused import still explains itself.
  return r.value("ok", false) ? 0 : 1;
}

int main(int argc, char** argv) {
  // Calling without arguments is treated as a request for help: usage on standard output and exit
  // code 0, where a wrong command writes to standard error and returns 2.
  if (argc < 2) {
    std::cout << kUsage;
    return 0;
  }
  std::string cmd = argv[1];
  if (cmd == "--version" || cmd == "-v") {
    std::cout << "qv " << qv::kVersionMoteur << "\n";
    return 0;
  }
  if (cmd == "--help" || cmd == "-h") {
    std::cout << kUsage;
    return 0;
  }
  if (cmd == "entries") {
    for (const auto& n : qv::entrees()) std::cout << n << "\n";
    return 0;
  }
  if (cmd == "sheet") return feuille(argc, argv);
  if (cmd == "articles") return articles(argc, argv);
  if (cmd == "call") {
    if (argc < 3) {
      std::cerr << kUsage;
      return 2;
    }
    std::string texte;
    std::string chemin = argc >= 4 ? argv[3] : "-";
    if (!lireFichier(chemin, texte)) {
      std::cerr << "qv: impossible de lire " << chemin << "\n";
      return 1;
    }
    // The answer is printed untouched and the exit code stays 0 even when it carries an "erreur";
    // scripts using this command must look into the answer.
    std::cout << qv::appeler(argv[2], texte) << "\n";
    return 0;
  }
  // Record commands: a project file (or nothing: the defaults) and options.
  if (cmd == "record" || cmd == "membrane" || cmd == "calc" || cmd == "plan") {
    std::string chemin;
    qv::Json args = qv::Json::object();
    for (int i = 2; i < argc; ++i) {
      std::string a = argv[i];
      if ((a == "--lang" || a == "--loc") && i + 1 < argc) {
        // Dropping the two dashes gives the argument key: "--lang en" becomes {"lang": "en"}.
        args[a.substr(2)] = argv[++i];
      } else if (a.rfind("--", 0) == 0) {
        std::cerr << "qv: option inconnue " << a << "\n" << kUsage;
        return 2;
      } else {
        chemin = a;
      }
    }
    // Without a path no "projet" key is sent and standard input is not read; it takes an explicit
    // "-" to read from there.
    if (!chemin.empty()) {
      std::string texte;
      if (!lireFichier(chemin, texte)) {
        std::cerr << "qv: impossible de lire " << chemin << "\n";
        return 1;
      }
      qv::Json p = qv::parseJson(texte);
      // A text that is not JSON is handed over as a JSON string, leaving the entry to deal with
      // it.
      args["projet"] = p.is_discarded() ? qv::Json(texte) : p;
    }
    std::string sortie = qv::appeler(cmd, qv::ecrireJson(args));
    qv::Json r = qv::parseJson(sortie);
    // The answer is indented for reading; one that does not parse is printed raw rather than lost.
    std::cout << (r.is_discarded() ? sortie : qv::ecrireJson(r, 2)) << "\n";
    return r.is_object() && r.contains("erreur") ? 1 : 0;
  }
  std::cerr << "qv: commande inconnue " << cmd << "\n" << kUsage;
  return 2;
}
