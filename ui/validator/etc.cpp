// Cases of the Etc page, and the leave checks of the Etc and Colour pages
// and of the stamp dialog.
#include "cases.h"
#include "messages.h"

int EtcFinishingCase(const VALIDATECALL& call) {
    if (Pd(call).pdFinishOn != 1) return 1;
    if (!Ask(call, 3169)) return 0;
    FinishingOff(&Rec(call));
    return 1;
}

// The overlay is tested first and the watermark in the else branch, so one call asks at most one
// question; with both on, 3009 is asked and the watermark stays on.
int EtcOverlayCase(const VALIDATECALL& call) {
    PRIVDEVMODE& pd = Pd(call);
    if (pd.pdOverlayOn == 1) {
        if (!Ask(call, 3009)) return 0;
        pd.pdOverlayOn = 0;
    } else if (pd.pdWatermarkOn == 1) {
        if (!Ask(call, 3010)) return 0;
        pd.pdWatermarkOn = 0;
    }
    return 1;
}

int LeaveEtcPage(const VALIDATECALL& call) {
    // dmColor 2 is colour in the Windows DEVMODE; together with pdColorPlanes 0 it keeps the page
    // open.
    if (Rec(call).dm.dmColor != 2 || Pd(call).pdColorPlanes != 0) return 1;
    Notice(call, 3074);
    return 0;
}

int LeaveColourPage(const VALIDATECALL& call) {
    if (static_cast<LONG>(call.value) <= 255) return 1;
    const LANGARG args[] = {LangNumber(0), LangNumber(255)};
    FormattedNotice(call.context, call.owner, 3196, args, 2);
    return 0;
}

int LeaveStampDialog(const VALIDATECALL& call) {
    const PRIVDEVMODE& pd = Pd(call);
    // Value 0 is refused while the date or the user stamp is on; with neither at 1 it passes.
    if ((pd.pdStampDateOn != 1 && pd.pdStampUserOn != 1) || call.value != 0) return 1;
    Notice(call, 3197);
    return 0;
}
