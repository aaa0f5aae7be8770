// The dialog procedures of the pages and of the dialogs they open. Each is
// defined in its page's folder; the page catalogue names the page
// procedures. All are exported by name.
#pragma once

#include <windows.h>

#define TQ_DLGPROC(name) \
    DECLSPEC_EXPORT INT_PTR CALLBACK name(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)

extern "C" {

// Document pages (basic/, quality/, output/, scaling/, watermark/,
// overlaypage/, layout/, etc/).
TQ_DLGPROC(BasicDlgProc);
TQ_DLGPROC(QualityDlgProc);
TQ_DLGPROC(OutputDlgProc);
TQ_DLGPROC(DuplexDlgProc);
TQ_DLGPROC(ScalingDlgProc);
TQ_DLGPROC(NupDlgProc);
TQ_DLGPROC(WaterDlgProc);
TQ_DLGPROC(OverlayDlgProc);
TQ_DLGPROC(LayoutDlgProc);
TQ_DLGPROC(BookletDlgProc);
TQ_DLGPROC(StampDlgProc);
TQ_DLGPROC(RotateDlgProc);
TQ_DLGPROC(EtcDlgProc);

// Quality sub-sheet pages (imagepages/).
TQ_DLGPROC(ImageDlgProc);
TQ_DLGPROC(ColorDlgProc);
TQ_DLGPROC(MonoDlgProc);

// Device pages (option/, usercode/, fonts/).
TQ_DLGPROC(OptionDlgProc);
TQ_DLGPROC(UsercodeDlgProc);
TQ_DLGPROC(FontsDlgProc);

// Dialogs opened from the pages.
TQ_DLGPROC(UsersizeDlgProc);
TQ_DLGPROC(PaperOrientDlgProc);
TQ_DLGPROC(AboutDlgProc);
TQ_DLGPROC(WMSetDlgProc);
TQ_DLGPROC(ExOverlayDlgProc);
TQ_DLGPROC(ColorMatchingDlgProc);
TQ_DLGPROC(FontDlgProc);
TQ_DLGPROC(OptionViewDlgProc);
}

#undef TQ_DLGPROC
