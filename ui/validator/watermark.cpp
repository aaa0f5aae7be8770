// Cases of the Watermark page and of the watermark edit dialogs: the
// watermark against the overlay, posters and banding; the position or tile
// gaps within the model's limits; the texts.
#include "cases.h"
#include "messages.h"
#include "utils.h"

namespace {

// A pair of limit sets of the edit dialog (maximum x, maximum y, minimum x,
// minimum y), in millimetres and tenths of an inch.
struct LIMITSETS {
    LONG mm[4];
    LONG in[4];
};

template <typename T>
LIMITSETS MakeSets(const T (&mm)[4], const T (&in)[4]) {
    LIMITSETS s;
    for (int i = 0; i < 4; ++i) {
        s.mm[i] = mm[i];
        s.in[i] = in[i];
    }
    return s;
}

LIMITSETS PositionSets(const MODELREC& m, bool tiled) {
    return tiled ? MakeSets(m.mrWmBmpPosMm, m.mrWmBmpPosIn)
                 : MakeSets(m.mrWmTextPosMm, m.mrWmTextPosIn);
}

// Notice 3198 with the twelve numbers of the pair of sets.
void PositionNotice(const VALIDATECALL& call, const LIMITSETS& s) {
    const LONG* mm = s.mm;
    const LONG* in = s.in;
    const LANGARG args[] = {
        LangNumber(mm[2]),      LangNumber(mm[0]),      LangNumber(in[2] / 10),
        LangNumber(in[2] % 10), LangNumber(in[0] / 10), LangNumber(in[0] % 10),
        LangNumber(mm[3]),      LangNumber(mm[1]),      LangNumber(in[3] / 10),
        LangNumber(in[3] % 10), LangNumber(in[1] / 10), LangNumber(in[1] % 10),
    };
    FormattedNotice(call.context, call.owner, 3198, args, 12);
}

bool PositionFits(const LONG (&set)[4], LONG x, LONG y) {
    return InRange(x, set[2], set[0]) && InRange(y, set[3], set[1]);
}

// Texts of the record, read no further than their fields.
template <int N>
bool FieldEmpty(const WCHAR (&field)[N]) {
    return field[0] == 0;
}

template <int N>
bool FieldHasComma(const WCHAR (&field)[N]) {
    for (int i = 0; i < N && field[i]; ++i)
        if (field[i] == ',') return true;
    return false;
}

bool TextsFit(const VALIDATECALL& call, const WATERMARKREC& w) {
    BYTE mode = call.context->ucWatermarkMode;
    bool noText = FieldEmpty(w.wrText);
    if (((mode & 0x2) && noText) || ((mode & 0x1) && noText && FieldEmpty(w.wrName))) {
        Notice(call, 3050);
        return false;
    }
    if (FieldHasComma(w.wrName) || FieldHasComma(w.wrText)) {
        Notice(call, 3051);
        return false;
    }
    return true;
}

}  // namespace

int WatermarkListCase(const VALIDATECALL& call) {
    PRIVDEVMODE& pd = Pd(call);
    if (pd.pdOverlayOn) {
        if (!Ask(call, 3047)) return 0;
        pd.pdOverlayOn = 0;
    }
    if (PosterOn(Rec(call))) {
        if (pd.pdBanding) {
            if (!Ask(call, 3227)) return 0;
            pd.pdPosterMode = 0;
            pd.pdBanding = 0;
            return 1;
        }
        if (!Ask(call, 3221)) return 0;
        pd.pdPosterMode = 0;
    }
    if (pd.pdBanding) {
        if (!Ask(call, 3048)) return 0;
        pd.pdBanding = 0;
    }
    return 1;
}

int WatermarkButtonCase(const VALIDATECALL& call) { return Ask(call, 3049) ? 1 : 0; }

int WatermarkOkCase(const VALIDATECALL& call) {
    const WATERMARKREC* w = reinterpret_cast<const WATERMARKREC*>(call.value);
    if (!w) return 0;
    bool tiled = w->wrTile == 1;
    LIMITSETS sets = PositionSets(*call.context->ucGlobals->pModelRec, tiled);
    LONG x = tiled ? w->wrTileGapX : w->wrPosX;
    LONG y = tiled ? w->wrTileGapY : w->wrPosY;
    if (!PositionFits(sets.mm, x, y)) {
        PositionNotice(call, sets);
        return 0;
    }
    return TextsFit(call, *w) ? 1 : 0;
}

int WatermarkUnitCase(const VALIDATECALL& call) {
    if (CallModel(call) != MODEL_K30) return 1;
    LIMITSETS sets = PositionSets(*call.context->ucGlobals->pModelRec, call.group == 1);
    const LONG(&tested)[4] = call.id == 1052 ? sets.in : sets.mm;
    if (PositionFits(tested, static_cast<LONG>(call.value), static_cast<LONG>(call.extra)))
        return 1;
    PositionNotice(call, sets);
    return 0;
}
