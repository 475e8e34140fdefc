// The service's HTTP paths: accounts, data sync, the company record and the
// numbered quotes.
#pragma once

#include <functional>
#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "depot.hpp"
#include "reglages.hpp"

namespace serveur {

void installerApi(httplib::Server& s, Depot& depot, const Reglages& reglages);

// The numbered quotes (api_pieces.cpp); `empreinteDevis` is the engine's
// fingerprint of a quote snapshot.
void installerPieces(httplib::Server& s, Depot& depot,
                     std::function<std::string(const nlohmann::json&)> empreinteDevis);

}  // namespace serveur
