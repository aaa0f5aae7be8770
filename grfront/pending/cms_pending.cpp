// Stand-in for the system colour-management block: an empty block.
#include "pending/cms_pending.h"

#include <cstring>

#include "arena.h"

struct CMSSTATE {
    DWORD dwUnused;
};

CMSSTATE* AllocCmsState(void) {
    auto* state = static_cast<CMSSTATE*>(DrvAlloc(sizeof(CMSSTATE)));
    if (state) std::memset(state, 0, sizeof *state);
    return state;
}

void FreeCmsState(CMSSTATE* state) { DrvFree(state); }
