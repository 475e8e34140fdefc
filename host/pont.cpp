/*
 * Serves the window's variant of the page and passes its links to the system, for requests that
 * present this run's secret. The window first calls traiter() with the secret in the query and
 * receives it back as a cookie; page() then recognises that cookie and sends the page with the
 * script inserted. Links come back through traiter() with the secret in a header. A false result
 * leaves the response untouched, so the caller can answer in its own way.
 */
#include "pont.hpp"

namespace hote {

namespace {

// Must equal the text that Fichiers inserts after "<head>"; otherwise the window's script is not
// added to the page.
constexpr const char* kMarqueur = "<script>window.QV_DESKTOP=1</script>";
constexpr const char* kCookie = "qv_fenetre";

void refuser(httplib::Response& res) {
  res.status = 403;
  res.set_content("refusé\n", "text/plain; charset=utf-8");
}

// The value of one cookie in a Cookie header, or empty.
std::string_view cookie(std::string_view entete, std::string_view nom) {
  while (!entete.empty()) {
    std::size_t fin = entete.find(';');
    std::string_view paire = entete.substr(0, fin);
    entete = fin == std::string_view::npos ? std::string_view() : entete.substr(fin + 1);
    while (!paire.empty() && paire.front() == ' ') paire.remove_prefix(1);
    // The size test makes the index of "=" valid, and the "=" test rejects longer names:
    // "qv_fenetre2=x" does not match "qv_fenetre".
    if (paire.size() > nom.size() && paire.substr(0, nom.size()) == nom && paire[nom.size()] == '=') {
      return paire.substr(nom.size() + 1);
    }
  }
  return {};
}

}  // namespace

Pont::Pont(std::string cle, const std::string& page, const std::string& script,
           std::function<void(const std::string&)> ouvrirLien)
    : cle_(std::move(cle)), page_(page), ouvrirLien_(std::move(ouvrirLien)) {
  // Right after the marker, before any script of the page runs.
  const std::size_t p = page_.find(kMarqueur);
  if (p != std::string::npos) page_.insert(p + std::string_view(kMarqueur).size(), "<script>" + script + "</script>");
}

bool Pont::cleValide(std::string_view presentee) const {
  // An empty secret refuses everyone; otherwise a request without any secret would compare equal
  // to it.
  if (cle_.empty() || presentee.size() != cle_.size()) return false;
  // In constant time: the comparison tells nothing of how much matched.
  unsigned char difference = 0;
  for (std::size_t i = 0; i < cle_.size(); ++i) difference |= static_cast<unsigned char>(cle_[i] ^ presentee[i]);
  return difference == 0;
}

bool Pont::traiter(const httplib::Request& req, httplib::Response& res) const {
  if (req.path == "/__tovelisk/fenetre") {
    // The comma returns true after the refusal: the path has been handled, and the 403 is the
    // final answer.
    if (!cleValide(req.get_param_value("cle"))) return refuser(res), true;
    res.status = 303;
    // The redirect also moves the window off the address that carries the secret.
    res.set_header("Location", "/index.html");
    res.set_header("Set-Cookie", std::string(kCookie) + "=" + cle_ + "; Path=/; HttpOnly; SameSite=Strict");
    return true;
  }
  if (req.path == "/__tovelisk/lien") {
    if (!cleValide(req.get_header_value("X-Tovelisk-Cle"))) return refuser(res), true;
    if (ouvrirLien_) ouvrirLien_(req.get_param_value("adresse"));
    res.status = 204;
    return true;
  }
  return false;
}

bool Pont::page(const httplib::Request& req, httplib::Response& res) const {
  if (!cleValide(cookie(req.get_header_value("Cookie"), kCookie))) return false;
  res.status = 200;
  // The provider reads page_ after this method has returned, so the Pont must outlive the
  // response.
  const std::string_view octets = page_;
  res.set_content_provider(octets.size(), "text/html; charset=utf-8",
                           [octets](std::size_t debut, std::size_t n, httplib::DataSink& sink) {
                             if (debut >= octets.size()) return false;
                             return sink.write(octets.data() + debut, std::min(n, octets.size() - debut));
                           });
  return true;
}

}  // namespace hote
