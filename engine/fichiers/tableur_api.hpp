// Engine entries of the spreadsheet and CSV files (module engine/tableur).
#pragma once
#include <string>
#include <string_view>

#include "json.hpp"

namespace qv {

// {nom, base64} or the bytes themselves -> {texte} (tab-separated lines), or
// {erreur: "zip"|"feuille"|"xml", message} where the message names the file.
Json entreeClasseurLire(const Json& args);
Json lireClasseurOctets(std::string_view octets, const std::string& nom);
// {table: [[cell...]...]} -> {base64, type}
Json entreeClasseurEcrire(const Json& args);
// {table, dialecte: "articles"|"stock"|"autres"} -> {texte, type}
Json entreeCsvEcrire(const Json& args);
// {ligne, sep} -> {champs}
Json entreeCsvChamps(const Json& args);
// {texte} -> {r: number, or null when unreadable}
Json entreeDecimal(const Json& args);
// {nom, base64} or the bytes -> {lignes, encodage: "utf-8"|"windows-1252"}
Json entreeTexteLire(const Json& args);
Json lireTexteOctets(std::string_view octets);

std::string enBase64(std::string_view octets);
// Bytes of a base64 text (blanks skipped); false when it is not base64.
bool depuisBase64(std::string_view texte, std::string& out);

}  // namespace qv
