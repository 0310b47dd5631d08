// Controller methods whose screens are not built yet. Each does nothing (children stay null, so
// their buttons do nothing) and names the file that will own it: the owner deletes the stub
// here and defines the method there.
#include "GAME/shell/puzzle.h"

namespace GAME {

// ---- settings, in-play options ----

// ---- boards, trophies ----

}  // namespace GAME

