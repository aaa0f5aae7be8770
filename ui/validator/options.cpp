// Cases of the Option pages: the duplex unit and the Add and Remove buttons
// of the installed options.
#include "cases.h"
#include "messages.h"
#include "records.h"

namespace {

constexpr DWORD kOptionTrays = 1;
constexpr DWORD kOptionFinisher = 0x80000020;
constexpr DWORD kOptionOutputUnit = 0x80000200;

// Value 1 of both buttons: the tray papers (and on K30 the tray media) are
// cleared when the user agrees.
int TrayOptionChange(const VALIDATECALL& call) {
    if (!Ask(call, 3170)) return 0;
    ClearTrayPapers(call.context);
    if (CallModel(call) == MODEL_K30) ResetTrayMedia(call.context);
    return 1;
}

UINT FinisherQuestion(const VALIDATECALL& call) {
    if (!IsExportModel(call.context)) return 3088;
    return 3088 + ((call.context->ucUnitFlags >> 1) & 1);
}

}  // namespace

int DuplexUnitCase(const VALIDATECALL& call) {
    PRIVDEVMODE& pd = Pd(call);
    const PRIVDEVMODE& committed = call.context->ucCommittedDevMode.pd;
    DWORD working = pd.pdSourceOption & 1;
    if (working == (committed.pdSourceOption & 1)) return 1;
    if (working == 0 && committed.pdDuplexFlags == 1) {
        pd.pdDuplexFlags = 0;
        Notice(call, 3174);
    } else {
        Notice(call, 3172);
    }
    return 1;
}

int OptionAddCase(const VALIDATECALL& call) {
    switch (static_cast<DWORD>(call.value)) {
    case kOptionTrays: return TrayOptionChange(call);
    case kOptionFinisher: return Ask(call, FinisherQuestion(call)) ? 1 : 0;
    case kOptionOutputUnit: return Ask(call, 3178) ? 1 : 0;
    default: return 1;
    }
}

int OptionRemoveCase(const VALIDATECALL& call) {
    if (static_cast<DWORD>(call.value) == kOptionTrays) return TrayOptionChange(call);
    return 1;
}
