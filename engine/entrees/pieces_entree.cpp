// Engine entry "pieces": numbered quotes.
#include "entrees_calcul.hpp"
#include "pieces.hpp"

namespace qv {

Json entreePieces(const Json& args) { return entreePiecesSimple(args); }

}  // namespace qv
