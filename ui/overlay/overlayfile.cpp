/*
 * Reads the fixed header and one page record of an overlay form file into the UI context, and
 * compares them with the current print settings. ReadOverlayHeader has to come first: it fills
 * both buffers and sets ucOverlayFileOk, which CheckOverlayParams tests before it looks at them.
 * The outcome of the comparison is left in ucOverlayMatch. CheckOverlayFile runs both steps and
 * shows messages to the user, or, when a form is to be created, only asks about a file that
 * already exists. No file handle outlives the call that opened it.
 */
#include "overlayfile.h"

#include "messages.h"
#include "paper.h"
#include "utils.h"

namespace {

// Fields of the form file read here (little-endian, 32 bits).
constexpr size_t kHeaderBytes = 512;
constexpr size_t kPageBytes = 40;
constexpr size_t kHeaderFormat = 32;
// This header field holds the file position of the page record, which need not follow the header
// directly.
constexpr size_t kHeaderPageOffset = 56;
constexpr DWORD kFinishedForm = 0x101;
constexpr size_t kHeaderName = 72;
constexpr size_t kPagePaper = OVF_PAPER;
constexpr size_t kPageAngle = OVF_ANGLE;
constexpr size_t kPageOrientation = OVF_ORIENTATION;
constexpr size_t kPageXDpi = OVF_XDPI;
constexpr size_t kPageColour = OVF_COLOR;
constexpr size_t kPageBits = OVF_BITS;
constexpr int kCustomPaper = 256;
// The language library's marker text of "no file named".
constexpr UINT kNoFileText = 3700;

// The reads use these constants as lengths, so a context buffer of another size must stop the
// build.
static_assert(sizeof(UICONTEXT::ucOverlayHeader) == kHeaderBytes);
static_assert(sizeof(UICONTEXT::ucOverlayPageInfo) == kPageBytes);
static_assert(kHeaderName + OVERLAY_NAME_BYTES <= kHeaderBytes);

DWORD ReadLe32(const BYTE* p) {
    // Put together byte by byte, so neither alignment nor the machine's byte order matters: 01 01
    // 00 00 gives 0x101.
    return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 |
           static_cast<DWORD>(p[2]) << 16 | static_cast<DWORD>(p[3]) << 24;
}

// The path of the record, terminated within its field.
void OverlayPath(const DRVDEVMODE& r, WCHAR (&path)[UC_PATH_CHARS + 1]) {
    constexpr int n = sizeof r.pd.pdOverlayFile / sizeof(WCHAR);
    static_assert(n <= UC_PATH_CHARS);
    int i = 0;
    // The field may be full and have no terminator, so its length also ends the loop. The path
    // buffer has one more place for the 0.
    for (; i < n && r.pd.pdOverlayFile[i]; ++i) path[i] = r.pd.pdOverlayFile[i];
    path[i] = 0;
}

// No file named: the marker text, or an empty path.
bool NoFileNamed(PUICONTEXT c) {
    WCHAR path[UC_PATH_CHARS + 1];
    OverlayPath(*c->ucDevMode, path);
    return path[0] == 0 || WStrCmp(path, LoadLangText(c->ucLangModule, kNoFileText)) == 0;
}

HANDLE OpenOverlay(PUICONTEXT c) {
    WCHAR path[UC_PATH_CHARS + 1];
    OverlayPath(*c->ucDevMode, path);
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    return CreateFileW(path, GENERIC_READ, 0, &sa, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A positioned read of exactly bytes bytes.
bool ReadAt(HANDLE file, DWORD offset, BYTE* buffer, DWORD bytes) {
    // On a file opened for synchronous use, the OVERLAPPED offset sets the read position without a
    // separate seek. A file that ends too early counts as a failure.
    OVERLAPPED at{};
    at.Offset = offset;
    DWORD got = 0;
    return ReadFile(file, buffer, bytes, &got, &at) && got == bytes;
}

void SetMessageText(PUICONTEXT c, UINT number) {
    WStrNCpy(c->ucMessageText, LoadLangText(c->ucLangModule, number), UC_MESSAGE_CHARS - 1);
    c->ucMessageText[UC_MESSAGE_CHARS - 1] = 0;
}

bool FormFitsFeed(PUICONTEXT c, const BYTE* page) {
    const DRVDEVMODE& r = *c->ucDevMode;
    const PRIVDEVMODE& pd = r.pd;
    // The paper really fed decides, not the document's: poster comes before scaling, and scaling
    // before N-up.
    int fed = r.dm.dmPaperSize;
    if (pd.pdPosterMode)
        fed = pd.pdPosterPaper;
    else if (pd.pdScaleOn == 1)
        fed = pd.pdScalePaper;
    else if (pd.pdNupOn == 1)
        fed = pd.pdNupPaper;
    DWORD feed = LOWORD(DmGetFeedCode(c->ucGlobals, &r, fed));
    int orientation = LOWORD(ReadLe32(page + kPageOrientation));
    if (!OverlayFeedFits(feed, orientation, static_cast<LONG>(ReadLe32(page + kPageAngle))))
        return false;
    // dmColor 2 is colour, so the form's bit depth is compared with the setting of the mode in
    // use.
    DWORD bits = r.dm.dmColor == 2 ? pd.pdColorBits : pd.pdMonoBits;
    return ReadLe32(page + kPageBits) == bits;
}

void OverlayMessage(PUICONTEXT c, HWND owner, UINT number) {
    LangMessageBox(c, owner, number, MB_ICONWARNING);
}

}  // namespace

// Feed code 1 turns the rule of feed code 0 round: orientation 1 then fits at 90 or 270 degrees
// and not at 0. Other feed codes and angles do not fit.
BOOL OverlayFeedFits(DWORD feedCode, int orientation, LONG angle) {
    bool upright = angle == 0 || angle == 180;
    bool turned = angle == 90 || angle == 270;
    if (feedCode == 0) return (orientation == 1 && upright) || (orientation == 2 && turned);
    if (feedCode == 1) return (orientation == 2 && upright) || (orientation == 1 && turned);
    return FALSE;
}

DWORD OverlayPageField(PUICONTEXT context, int offset) {
    // The last offset that holds a full field is 36. Outside the range the result is 0, which a
    // caller cannot tell from a stored 0.
    if (offset < 0 || static_cast<size_t>(offset) + 4 > kPageBytes) return 0;
    return ReadLe32(context->ucOverlayPageInfo + offset);
}

BOOL OverlayIsFinished(PUICONTEXT context) {
    return ReadLe32(context->ucOverlayHeader + kHeaderFormat) == kFinishedForm;
}

BOOL OverlayNoFileNamed(PUICONTEXT context) { return NoFileNamed(context) ? TRUE : FALSE; }

void OverlayFormName(PUICONTEXT context, LPWSTR name) {
    // A header without a NUL in its name ends the text at the field's end.
    const BYTE* text = context->ucOverlayHeader + kHeaderName;
    int bytes = 0;
    while (bytes < OVERLAY_NAME_BYTES && text[bytes]) ++bytes;
    // The result is used as a count of bytes, hence the division below. The caller's buffer needs
    // OVERLAY_NAME_BYTES + 1 characters, because a full name puts the terminator after the last
    // one.
    int written = AnsiToWideBuf(name, OVERLAY_NAME_BYTES * sizeof(WCHAR), nullptr,
                                reinterpret_cast<LPCSTR>(text), bytes);
    name[written / static_cast<int>(sizeof(WCHAR))] = 0;
}

BOOL ReadOverlayHeader(PUICONTEXT context) {
    // Cleared first, so a file that cannot be opened does not leave the previous file's flag
    // standing.
    context->ucOverlayFileOk = FALSE;
    HANDLE file = OpenOverlay(context);
    if (file == INVALID_HANDLE_VALUE) return FALSE;
    // The second read takes its position from the header the first one has just filled, so the
    // order cannot change.
    BOOL ok = ReadAt(file, 0, context->ucOverlayHeader, kHeaderBytes) &&
              ReadAt(file, ReadLe32(context->ucOverlayHeader + kHeaderPageOffset),
                     context->ucOverlayPageInfo, kPageBytes);
    CloseHandle(file);
    context->ucOverlayFileOk = ok;
    return ok;
}

int CheckOverlayParams(PUICONTEXT context, BOOL quiet) {
    if (NoFileNamed(context)) {
        SetMessageText(context, kNoFileText);
        return 0;
    }
    if (!context->ucOverlayFileOk) {
        SetMessageText(context, quiet ? kNoFileText : 3042 | context->ucLangCode);
        return 0;
    }
    const BYTE* page = context->ucOverlayPageInfo;
    int paper = LOWORD(ReadLe32(page + kPagePaper));
    // A return of 0 leaves ucOverlayMatch as it was, so that field counts only after a return of
    // 1.
    if (ReadLe32(context->ucOverlayHeader + kHeaderFormat) != kFinishedForm ||
        paper == kCustomPaper)
        return 0;
    const DEVMODEW& dm = context->ucDevMode->dm;
    // The DEVMODE fields are signed shorts while the file values are low words. The casts let a
    // negative print quality such as -4 compare as 0xFFFC on both sides.
    bool same = paper == static_cast<WORD>(dm.dmPaperSize) &&
                LOWORD(ReadLe32(page + kPageOrientation)) == static_cast<WORD>(dm.dmOrientation) &&
                LOWORD(ReadLe32(page + kPageXDpi)) == static_cast<WORD>(dm.dmPrintQuality) &&
                LOWORD(ReadLe32(page + kPageColour)) == static_cast<WORD>(dm.dmColor);
    context->ucOverlayMatch = same && FormFitsFeed(context, page) ? 1 : 0;
    // 1 means the form could be compared, not that it matched.
    return 1;
}

int CheckOverlayFile(HWND owner, PUICONTEXT context, BOOL create) {
    if (NoFileNamed(context)) {
        OverlayMessage(context, owner, create ? 3043 : 3042);
        return 0;
    }
    HANDLE file = OpenOverlay(context);
    bool exists = file != INVALID_HANDLE_VALUE;
    if (exists) CloseHandle(file);
    if (!exists) {
        // For creating, a missing file is the simple case and needs no question.
        if (create) return 1;
        OverlayMessage(context, owner, 3042);
        return 0;
    }
    if (create) return AskQuestion(context, owner, 3041) ? 1 : 0;
    // The result is not needed here, since CheckOverlayParams sees a failed read through
    // ucOverlayFileOk.
    ReadOverlayHeader(context);
    if (!CheckOverlayParams(context, FALSE)) {
        OverlayMessage(context, owner, 3044);
        return 0;
    }
    // A form that does not match brings a warning but is still accepted.
    if (!context->ucOverlayMatch) OverlayMessage(context, owner, 3036);
    return 1;
}
