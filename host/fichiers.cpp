/*
 * Answers HTTP requests for the page and the other files from memory. The constructor builds one
 * patched copy of index.html, which page() sends, while servir() looks up the decoded path in the
 * Magasin and answers with bytes, a 301 or a 404. tailleServie() repeats servir()'s decisions
 * without answering, so a change to one must be made in the other. Bodies are views into the store
 * or page_, so both must outlive the responses that use them.
 */
#include "fichiers.hpp"

#include "chemins.hpp"

#include <algorithm>

namespace hote {

namespace {

void envoyer(httplib::Response& res, std::string_view octets, const char* type) {
  if (octets.empty()) {
    res.set_content("", type);
    return;
  }
  // Served straight from the executable's data, without a copy per request.
  res.set_content_provider(octets.size(), type, [octets](std::size_t debut, std::size_t n, httplib::DataSink& sink) {
    if (debut >= octets.size()) return false;
    // The last piece is cut at the end of the data: with 10 bytes, debut 8 and n 5 send 2.
    return sink.write(octets.data() + debut, std::min(n, octets.size() - debut));
  });
}

// Keeps the question mark and the escapes as received: "/a?x=1" gives "?x=1", and a target without
// a query gives an empty string.
std::string requeteBrute(const httplib::Request& req) {
  std::size_t q = req.target.find('?');
  return q == std::string::npos ? std::string() : req.target.substr(q);
}

void rediriger(const httplib::Request& req, httplib::Response& res, const std::string& chemin) {
  std::string q = requeteBrute(req);
  if (contientControle(q)) q.clear();
  res.status = 301;
  res.set_header("Location", encoderChemin(chemin, false) + q);
}

}  // namespace

Fichiers::Fichiers(const Magasin& magasin) : magasin_(magasin) {
  if (const std::string_view* index = magasin.fichier("index.html")) {
    page_.assign(index->data(), index->size());
    std::size_t p = page_.find("<head>");
    // 6 is the length of "<head>". Pont searches the page for this exact script text to place its
    // own, so both literals must stay equal.
    if (p != std::string::npos) page_.insert(p + 6, "<script>window.QV_DESKTOP=1</script>");
  }
}

void Fichiers::page(httplib::Response& res) const {
  res.status = 200;
  envoyer(res, page_, "text/html; charset=utf-8");
}

long long Fichiers::tailleServie(const std::string& chemin) const {
  if (chemin.empty() || chemin[0] != '/') return -1;
  const std::string propre = nettoyerChemin(chemin);
  const std::string nom = propre.substr(1);
  if (const std::string_view* octets = magasin_.fichier(nom)) {
    return nom == "index.html" || propre != chemin ? -1 : static_cast<long long>(octets->size());
  }
  if (magasin_.dossier(nom) && chemin == (propre == "/" ? "/" : propre + "/")) {
    if (const std::string_view* index = magasin_.fichier(nom + "/index.html")) return static_cast<long long>(index->size());
  }
  return -1;
}

void Fichiers::servir(const httplib::Request& req, httplib::Response& res) const {
  const std::string& chemin = req.path;
  if (chemin.empty() || chemin[0] != '/') {
    res.status = 404;
    res.set_content("404 page introuvable\n", "text/plain; charset=utf-8");
    return;
  }
  const std::string propre = nettoyerChemin(chemin);
  const std::string nom = propre.substr(1);
  if (const std::string_view* octets = magasin_.fichier(nom)) {
    // The unpatched page must never be served: every other spelling of it goes
    // to "/", which serves the patched one.
    if (nom == "index.html") return rediriger(req, res, "/");
    if (propre != chemin) return rediriger(req, res, propre);
    envoyer(res, *octets, typeContenu(nom));
    return;
  }
  if (magasin_.dossier(nom)) {
    const std::string attendu = propre == "/" ? "/" : propre + "/";
    // Without the final slash, relative links in the folder's index would resolve against its
    // parent, so "/polices" goes to "/polices/".
    if (chemin != attendu) return rediriger(req, res, attendu);
    if (const std::string_view* index = magasin_.fichier(nom + "/index.html")) {
      envoyer(res, *index, "text/html; charset=utf-8");
      return;
    }
  }
  res.status = 404;
  res.set_content("404 page introuvable\n", "text/plain; charset=utf-8");
}

}  // namespace hote
