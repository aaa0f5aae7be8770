// Stand-in for the image path: the image is handed to the probe, if any,
// and nothing is sent.
#include "pending/imageanalysis_pending.h"

#include "imageanalysis.h"

namespace {

PFN_SENDIMAGEPROBE g_probe;
void* g_context;
int g_result = 1;

}  // namespace

void SetSendImageProbe(PFN_SENDIMAGEPROBE probe, void* context) {
    g_probe = probe;
    g_context = context;
}

void SetSendImageResult(int result) { g_result = result; }

int SendImage(DRVMODULES*, PDEV*, SURFOBJ*, SURFOBJ* psoSrc, XLATEOBJ*, const RECTL* prclTrg,
              const RECTL* prclSrc, CLIPREC*, DL_BRUSH*, DL_ATTR* attr, ULONG rop) {
    if (g_probe) g_probe(g_context, psoSrc, prclTrg, prclSrc, attr, rop);
    return g_result;
}
