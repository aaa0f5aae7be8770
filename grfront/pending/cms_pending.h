// The device's block of system colour-management state.
#pragma once

struct CMSSTATE;

// A zeroed block, or NULL.
CMSSTATE* AllocCmsState(void);
// Releases what the block holds, then frees it; NULL is allowed.
void FreeCmsState(CMSSTATE* state);
