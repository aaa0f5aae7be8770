// Record player: records whose argument records are not part of the writer
// yet are refused.
#include "player_internal.h"

LONG PlayCharOut(DL_PLAYER* p) { PlayerBad(p); return DLPLAY_FAILED; }
LONG PlayStringOut(DL_PLAYER* p) { PlayerBad(p); return DLPLAY_FAILED; }
LONG PlayStretch(DL_PLAYER* p) { PlayerBad(p); return DLPLAY_FAILED; }
LONG PlayStretchRes(DL_PLAYER* p) { PlayerBad(p); return DLPLAY_FAILED; }
LONG PlaySurface(DL_PLAYER* p) { PlayerBad(p); return DLPLAY_FAILED; }
LONG PlayGlyph(DL_PLAYER* p) { PlayerBad(p); return DLPLAY_FAILED; }
