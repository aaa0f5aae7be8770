// Test control of printer DCs: the record of calls into graphics drivers.
#include "gdi32/dc/dc.h"
#include "gdi32/printdc/journal.h"
#include "winplat_test.h"

namespace winplat {

std::vector<DdiCall> DdiCalls() {
    std::vector<DdiCall> calls;
    for (const gdi::DdiRecord& r : gdi::RecordedDdiCalls()) calls.push_back({r.name, r.args});
    return calls;
}

void ClearDdiCalls() { gdi::ClearRecordedDdiCalls(); }

HSURF RenderPrinterPage(HDC hdc) {
    gdi::Guard guard(gdi::Lock());
    gdi::Dc* dc = gdi::FindDc(hdc);
    if (!dc || dc->kind != gdi::DcKind::Printer) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return gdi::RenderJournal(*dc->printer);
}

size_t LiveJournals() { return gdi::LiveJournals(); }

}  // namespace winplat
