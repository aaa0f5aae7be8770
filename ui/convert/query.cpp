// The spooler's questions about a job: whether its record can print, the
// printer's readiness, and document events.
#include "convert.h"
#include "devmode.h"
#include "bidi.h"

namespace {

bool BadUserSize(const DEVMODEW* r) {
    const DWORD both = DM_PAPERLENGTH | DM_PAPERWIDTH;
    return (r->dmFields & both) == both && (r->dmPaperLength == 0 || r->dmPaperWidth == 0);
}

// The first test the record fails, in the order the checks are made.
DWORD FirstFailedTest(const MODELREC* model, const DEVMODEW* r) {
    // The size comes first: no other field is read from a record of
    // another form.
    if (r->dmSize != DRVDM_PUBLICSIZE) return DQP_BADSIZE;
    if (r->dmOrientation != DMORIENT_PORTRAIT && r->dmOrientation != DMORIENT_LANDSCAPE)
        return DQP_BADORIENTATION;
    if (BadUserSize(r)) return DQP_ZEROUSERSIZE;
    if (r->dmCopies < model->mrMinCopies || r->dmCopies > model->mrMaxCopies) return DQP_BADCOPIES;
    if (r->dmColor != DMCOLOR_MONOCHROME && r->dmColor != DMCOLOR_COLOR) return DQP_BADCOLOR;
    if (r->dmDriverExtra != 0 && r->dmDriverExtra != DRVDM_EXTRASIZE) return DQP_BADEXTRA;
    return DQP_PRINTABLE;
}

}  // namespace

BOOL HandleDevQueryPrint(PDRVGLOBALS core, HANDLE, PDEVMODEW record, LPDWORD messageId) {
    if (record && messageId) *messageId = FirstFailedTest(core->pModelRec, record);
    return TRUE;
}

BOOL HandleDevQueryPrintEx(PDRVGLOBALS core, PDEVQUERYPRINT_INFO query) {
    return QueryPrinterReady(core, query);
}

INT HandleDocumentEvent(PDRVGLOBALS, HANDLE, HDC, INT event, ULONG, PVOID, ULONG, PVOID) {
    switch (event) {
    case DOCUMENTEVENT_CREATEDCPRE:
    case DOCUMENTEVENT_CREATEDCPOST:
    case DOCUMENTEVENT_STARTDOC:
    case DOCUMENTEVENT_STARTPAGE: return DOCUMENTEVENT_SUCCESS;
    default: return DOCUMENTEVENT_UNSUPPORTED;
    }
}
