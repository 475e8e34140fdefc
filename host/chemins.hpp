// Path helpers shared by the file service and the relay.
#pragma once

#include <string>
#include <string_view>

namespace hote {

// Lexical cleaning of a rooted slash path, as a file server does: repeated
// slashes collapsed, "." removed, ".." resolved without climbing above the
// root, no trailing slash. Always begins with "/"; an empty path gives "/".
std::string nettoyerChemin(std::string_view chemin);

// Percent-encodes every byte that may not stand as it is in the path of a
// request line. With garderEchappements, "%" is left alone (the path is
// already in its escaped form); otherwise it is encoded too.
std::string encoderChemin(std::string_view chemin, bool garderEchappements);

// Every "%" is followed by two hexadecimal digits.
bool echappementsValides(std::string_view texte);

// Holds a control byte, a space or DEL: such a text cannot go into a request line.
bool contientControle(std::string_view texte);

}  // namespace hote
