// What the page needs from the host when the window is a browser of the
// system rather than a view the host drives (Edge on Windows): the window's
// script (desktop marker, outside links to the system) inserted in the page,
// and a path that hands a link to the system. Both answer only the window:
// it presents the secret of this run, which it got on the command line that
// started it, first as a cookie of the loopback origin, then in a header that
// pages of other origins cannot send without the server's consent.
#pragma once

#include <functional>
#include <string>

#include <httplib.h>

namespace hote {

class Pont {
 public:
  // `page`: the patched page; `script`: the window's document-start script.
  Pont(std::string cle, const std::string& page, const std::string& script,
       std::function<void(const std::string&)> ouvrirLien);

  // "/__tovelisk/fenetre?cle=...": the window's first address. It sets the
  // cookie and sends the window on to the page.
  // "/__tovelisk/lien?adresse=..." with the secret in X-Tovelisk-Cle: hands
  // the address to the link opener.
  // False for any other path: the server goes on as without the bridge.
  bool traiter(const httplib::Request& req, httplib::Response& res) const;

  // The page with the window's script, when the request carries the window's
  // cookie; false otherwise (the page is then served without it).
  bool page(const httplib::Request& req, httplib::Response& res) const;

  static constexpr const char* kPrefixe = "/__tovelisk/";

 private:
  bool cleValide(std::string_view presentee) const;

  std::string cle_;
  std::string page_;
  std::function<void(const std::string&)> ouvrirLien_;
};

}  // namespace hote
