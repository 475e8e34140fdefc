// The service's HTTP paths: accounts, data sync, the company record and the
// numbered quotes.
#pragma once

#include <httplib.h>

#include "depot.hpp"
#include "reglages.hpp"

namespace serveur {

void installerApi(httplib::Server& s, Depot& depot, const Reglages& reglages);

// The numbered quotes (api_pieces.cpp).
void installerPieces(httplib::Server& s, Depot& depot);

}  // namespace serveur
