// Test control of printer DCs: the record of calls into graphics drivers,
// the faults of the calls that start a job and the record of CreateDCW.
#include "gdi32/printdc/journal.h"
#include "gdi32/printdc/printfaults.h"
#include "winplat_test.h"

namespace winplat {

std::vector<DdiCall> DdiCalls() {
    std::vector<DdiCall> calls;
    for (const gdi::DdiRecord& r : gdi::RecordedDdiCalls()) calls.push_back({r.name, r.args});
    return calls;
}

void ClearDdiCalls() { gdi::ClearRecordedDdiCalls(); }

// Under the DC's own call, as its drawing: the journal is played without
// the GDI lock.
HSURF RenderPrinterPage(HDC hdc) {
    gdi::PrinterCall call(hdc);
    return call.get() ? gdi::RenderJournal(*call.get()) : nullptr;
}

size_t LiveJournals() { return gdi::LiveJournals(); }

}  // namespace winplat

namespace winplat {

bool FailPrintCallAt(const std::string& function, unsigned long nth, DWORD error) {
    return gdi::SetPrintCallFault(function, nth, error);
}

std::vector<CreatedPrinterDc> CreatedPrinterDcs() { return gdi::CreatedDcs(); }

void ResetPrintCalls() { gdi::ResetPrintCallState(); }

}  // namespace winplat
