// The job and page attribute strings. Numbers are big-endian, tags are one
// ASCII byte; the model data file's tag-flag word chooses the parts a model
// understands. One routine serves both passes, so the write pass writes
// exactly the bytes the length pass counts.
#include "attributes.h"

#include <winddi.h>

#include <cstring>

#include "modeldata.h"
#include "pdev.h"

static_assert(sizeof(PDEV::dvJobMark) > JOBMARK_MAX_CHARS, "the device holds the longest number");

namespace {

// Counts the bytes of a string and, given a buffer, writes them.
class AttrWriter {
public:
    explicit AttrWriter(BYTE* out) : out_(out) {}
    void Byte(unsigned v) {
        if (out_) out_[n_] = static_cast<BYTE>(v);
        n_++;
    }
    void Word(unsigned v) {
        Byte(v >> 8);
        Byte(v);
    }
    void Tag(const char* tag) {
        while (*tag) Byte(static_cast<BYTE>(*tag++));
    }
    void Bytes(const char* p, DWORD n) {
        for (DWORD i = 0; i < n; i++) Byte(static_cast<BYTE>(p[i]));
    }
    // A pair of 16-bit values in the page's order: turned pages (90 and 270
    // degrees) send the second value first.
    void Pair(int first, int second, SHORT angle) {
        bool turned = angle == 90 || angle == 270;
        Word(static_cast<unsigned>(turned ? second : first));
        Word(static_cast<unsigned>(turned ? first : second));
    }
    DWORD Length() const { return n_; }

private:
    BYTE* out_;
    DWORD n_ = 0;
};

// The user name and user code are sent in at most 8 ANSI bytes.
constexpr ULONG kUserBytes = 8;
constexpr BYTE kTimeBytes = 14;

ULONG ToAnsi(const WCHAR* text, size_t chars, char* out) {
    size_t n = 0;
    while (n < chars && text[n]) n++;
    ULONG written = 0;
    EngUnicodeToMultiByteN(out, kUserBytes, &written, const_cast<PWSTR>(text),
                           static_cast<ULONG>(n * sizeof(WCHAR)));
    return written > kUserBytes ? kUserBytes : written;
}

// Decimal digits of v, which is first held to what 'digits' digits show.
void Digits(AttrWriter& w, unsigned v, int digits) {
    unsigned limit = 1;
    for (int i = 0; i < digits; i++) limit *= 10;
    if (v >= limit) v = limit - 1;
    for (unsigned scale = limit / 10; scale; scale /= 10) w.Byte('0' + v / scale % 10);
}

// "u", the user name (never empty: "?" when it gives no byte), the user
// code when it is used, and the local time as YYYYMMDDhhmmss in 14 bytes.
void UserBlock(AttrWriter& w, const PRIVDEVMODE& pd) {
    char name[kUserBytes], code[kUserBytes];
    ULONG n = ToAnsi(pd.pdBasicText, sizeof pd.pdBasicText / sizeof(WCHAR), name);
    if (n == 0) name[0] = '?', n = 1;
    ULONG m =
        pd.pdUseUserCode ? ToAnsi(pd.pdUserCode, sizeof pd.pdUserCode / sizeof(WCHAR), code) : 0;
    w.Tag("u");
    w.Byte(n);
    w.Bytes(name, n);
    w.Byte(m);
    w.Bytes(code, m);
    w.Byte(kTimeBytes);
    ENG_TIME_FIELDS t{};
    EngQueryLocalTime(&t);
    Digits(w, t.usYear, 4);
    const USHORT rest[] = {t.usMonth, t.usDay, t.usHour, t.usMinute, t.usSecond};
    for (USHORT v : rest) Digits(w, v, 2);
}

// "T", the length and the bytes of the tracking number, cut to its longest.
void TrackingPart(AttrWriter& w, const char* jobMark) {
    DWORD n = static_cast<DWORD>(strnlen(jobMark, JOBMARK_MAX_CHARS));
    w.Tag("T");
    w.Byte(n);
    w.Bytes(jobMark, n);
}

// The finishing byte of "s": kinds 1, 2 and 5 by whether the position is 1;
// kind 6 by position, 0 for a position without a value of its own.
BYTE FinishingByte(const PRIVDEVMODE& pd) {
    if (!pd.pdFinishOn) return 0;
    switch (pd.pdFinishKind) {
    case 1:
    case 2:
    case 5: return pd.pdFinishPosition == 1 ? 2 : 1;
    case 6:
        switch (pd.pdFinishPosition) {
        case 3: return 11;
        case 4: return 10;
        case 5: return 9;
        default: return 0;
        }
    default: return 0;
    }
}

// Colour planes in colour: bits 0 to 3 of the settings become 0x02, 0x04,
// 0x08 and 0x01; monochrome is always 1.
BYTE PlaneByte(const DRVDEVMODE& d) {
    if (d.dm.dmColor != DMCOLOR_COLOR) return 1;
    static const BYTE kPlaneBits[4] = {0x02, 0x04, 0x08, 0x01};
    BYTE out = 0;
    for (int bit = 0; bit < 4; bit++)
        if (d.pd.pdColorPlanes & (1u << bit)) out |= kPlaneBits[bit];
    return out;
}

void JobString(AttrWriter& w, const MODELDATA* file, const DRVDEVMODE& d, const char* jobMark) {
    const PRIVDEVMODE& pd = d.pd;
    DWORD tags = ModelDataDword(file, MDF_TAG_FLAGS);
    DWORD features = ModelDataDword(file, MDF_FEATURES);
    if (tags & MDT_JOB_M) {
        DWORD mb = pd.pdTotalMemory / 1024;
        w.Tag("m");
        w.Word(mb > 0xFFFF ? 0xFFFF : mb);
    }
    if (tags & MDT_JOB_S) w.Tag("s"), w.Byte(FinishingByte(pd));
    if (tags & MDT_JOB_P) w.Tag("p"), w.Byte(PlaneByte(d));
    if ((tags & MDT_JOB_W) && pd.pdEtcOption3 == 1) w.Tag("w");
    if (tags & MDT_JOB_USER_BLOCK) UserBlock(w, pd);
    if ((tags & MDT_JOB_U) && pd.pdOutputUnitOff == 0) w.Tag("U");
    if (!(pd.pdFunctionFlags & 0x02) && (features & MDX_BIT28) && !(features & MDX_EXCLUSIVE_EDGES))
        w.Tag("SW");
    if ((tags & MDT_PART_T) && jobMark) TrackingPart(w, jobMark);
    if (pd.pdDuplexExtra & 0x02) w.Tag("R");
    if (pd.pdReverseOrder == 1) w.Tag("r");
    if (pd.pdRotateOption2 == 1) w.Tag("d");
}

BYTE HalftoneByte(const DRVDEVMODE& d) {
    DWORD type = d.dm.dmColor == DMCOLOR_COLOR ? d.pd.pdColorDither : d.pd.pdMonoDither;
    switch (type) {
    case 259: return 0;
    case 260: return 2;
    case 261: return 1;
    default: return 4;
    }
}

// Paper forms of byte 5 with the paper-form flag.
enum PaperForm { kFormFixed = 2, kFormOffsets = 3, kFormUserSize = 4 };

BYTE PaperFormByte(DWORD tags, const PRIVDEVMODE& pd) {
    if (!(tags & MDT_PAPER_FORM)) return pd.pdPaperBits == DRVPB_ALTERNATE ? 1 : 0;
    if (pd.pdPaperBits & DRVPB_USEROUTPUT) return kFormUserSize;
    if ((pd.pdPaperBits & DRVPB_OPTION) || pd.pdNupOn || pd.pdScaleOn) return kFormFixed;
    return kFormOffsets;
}

void PaperFormParts(AttrWriter& w, BYTE form, const DRVDEVMODE& d) {
    const PRIVDEVMODE& pd = d.pd;
    SHORT angle = pd.pdPageAngle;
    if (form != kFormOffsets && form != kFormUserSize) return;
    if (pd.pdPaperBits & DRVPB_POSTCARD)
        w.Pair(pd.pdEdgeMargin2, pd.pdEdgeMargin1, angle);
    else
        w.Pair(pd.pdPrintLeft, pd.pdPrintTop, angle);
    if (form != kFormUserSize) return;
    LONG dpi = d.dm.dmPrintQuality;
    w.Pair(pd.pdPageWidth * dpi / 254, pd.pdPageLength * dpi / 254, angle);
}

// "d": the binding edge (3 gives 1, 2 gives 2, any other 3) and, when the
// duplex option is on, the two binding margins as 16-bit values.
void DuplexPart(AttrWriter& w, const PRIVDEVMODE& pd) {
    w.Tag("d");
    w.Byte(pd.pdBindEdge == 3 ? 1 : pd.pdBindEdge == 2 ? 2 : 3);
    bool margins = pd.pdDuplexOption != 0;
    w.Word(margins ? pd.pdBindMargin1 : 0);
    w.Word(margins ? pd.pdBindMargin2 : 0);
}

void PageString(AttrWriter& w, const MODELDATA* file, const DRVDEVMODE& d, const BYTE* extra,
                const char* jobMark) {
    const PRIVDEVMODE& pd = d.pd;
    DWORD tags = ModelDataDword(file, MDF_TAG_FLAGS);
    BYTE form = PaperFormByte(tags, pd);
    w.Byte(pd.pdSaveToner);
    w.Byte(0);
    w.Byte(pd.pdSmoothing);
    w.Byte(pd.pdTrueGray | (extra ? *extra : 0));
    w.Byte(HalftoneByte(d));
    w.Byte(form);
    w.Pair(pd.pdOutputWidthPx, pd.pdOutputLengthPx, pd.pdPageAngle);
    if (tags & MDT_PAPER_FORM) PaperFormParts(w, form, d);
    if ((tags & MDT_PAGE_C) && pd.pdDitherAlt) w.Tag("c");
    if ((tags & MDT_PAGE_O) && (pd.pdRotateOption1 & 0x01)) w.Tag("o");
    if ((tags & MDT_PAGE_D) && (pd.pdDuplexFlags & 0x07)) DuplexPart(w, pd);
    if ((tags & MDT_PART_T) && jobMark) TrackingPart(w, jobMark);
}

}  // namespace

DWORD BuildUserBlock(BYTE* out, const PDEV* dev) {
    AttrWriter w(out);
    UserBlock(w, dev->dvDevmode.pd);
    return w.Length();
}

DWORD BuildAttributeString(const MODELDATA* file, const PDEV* dev, BYTE* out, int kind,
                           const BYTE* extra, char* jobMark) {
    AttrWriter w(out);
    switch (kind) {
    case ATTR_KIND_JOB:
        // The tracking number is taken once per job, by the job's length pass.
        if (!out && jobMark && (ModelDataDword(file, MDF_TAG_FLAGS) & MDT_PART_T))
            GetJobMark(jobMark, JOBMARK_MAX_CHARS + 1);
        JobString(w, file, dev->dvDevmode, jobMark);
        break;
    case ATTR_KIND_PAGE:
    case ATTR_KIND_PAGE_KEPT: PageString(w, file, dev->dvDevmode, extra, jobMark); break;
    default: break;
    }
    return w.Length();
}
