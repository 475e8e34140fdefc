// The service's HTTP paths: accounts, data sync and the company record.
#pragma once

#include <httplib.h>

#include "depot.hpp"
#include "reglages.hpp"

namespace serveur {

void installerApi(httplib::Server& s, Depot& depot, const Reglages& reglages);

}  // namespace serveur
