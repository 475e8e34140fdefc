// The page and the static file service over the embedded store.
#pragma once

#include <string>

#include <httplib.h>

#include "magasin.hpp"

namespace hote {

class Fichiers {
 public:
  explicit Fichiers(const Magasin& magasin);

  // The page with the desktop marker inserted right after its first "<head>".
  void page(httplib::Response& res) const;

  // A standard file service: content type by extension, byte ranges, 404 for
  // a missing file, redirects to the clean path and to "dossier/" for folders.
  // Nothing outside the store can be named: names are looked up, never opened.
  void servir(const httplib::Request& req, httplib::Response& res) const;

  // Size of the file that servir() sends whole for this decoded path, or -1
  // when it answers otherwise (redirect, 404). Byte ranges are checked against it.
  long long tailleServie(const std::string& chemin) const;

  const std::string& textePage() const { return page_; }

 private:
  const Magasin& magasin_;
  std::string page_;
};

}  // namespace hote
