// Stand-ins for the player modules that have not landed yet. Each does the
// least that keeps the program honest; a module removes its entries here when
// it arrives.
#include "player/pending_parts.h"

#include "platform/file_system.h"
#include "player/log.h"
#include "player/program.h"
#include "player/shared_state.h"

