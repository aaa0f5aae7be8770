// A writer function table that records every call with copies of the
// records it was given, for tests of the graphics driver's drawing layer.
// Each RecordingWriter is its own writer context: calls are recorded by
// the writer whose context they carry, so two devices with two writers can
// be told apart. Results are scriptable per function and per call.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "dlapi.h"

namespace drawtest {

// The writer functions in the slot order of DLFUNCTIONS.
enum class DlFn {
    Initialize,
    Terminate,
    JobStart,
    JobEnd,
    PageStart,
    PageEnd,
    Abort,
    GetInfo,
    Control,
    FontFlush,
    FontQuery,
    FontCache,
    PlayOverlay,
    ClipPath,
    Rectangle,
    FillRect,
    Polyline,
    Polygon,
    PolyBezier,
    BeginNscan,
    Scanline,
    EndNscan,
    Pixel,
    CharOut,
    StringOut,
    StretchBlt,
    BitBltEx,
    StartBitBlt,
    BitBlt,
    EndBitBlt,
};
constexpr int kDlFunctions = DL_FUNCTION_COUNT;
const char* DlFnName(DlFn fn);

// One call: what it was given, copied, and what it returned. Fields a
// function does not take stay empty.
struct DlCall {
    DlFn fn;
    DLCONTEXT* ctx = nullptr;
    std::optional<RECTL> rect;  // pRect, pBox, pClip
    std::vector<POINTL> points;
    std::vector<BYTE> types;  // path point types
    std::optional<DL_PEN> pen;
    std::optional<DL_BRUSH> brush;  // pBits points into the caller's memory
    std::vector<BYTE> pattern;      // the brush's pattern bytes
    std::optional<DL_ATTR> attr;
    HDLCLIP clip = nullptr;
    DWORD code = 0;  // clip kind, fill mode, control or query code, flags, character code
    LONG x = 0, y = 0;
    std::vector<DL_SPAN> spans;
    std::optional<DL_FONTINFO> font;
    std::optional<DL_GLYPHINFO> glyph;  // pjBits points into the caller's memory
    std::optional<DL_BLTINFO> blt;
    std::optional<DL_SURFACE> surface;  // pvBits points into the caller's memory
    std::optional<DL_JOBINFO> job;
    std::optional<DL_PAGEINFO> page;
    std::vector<BYTE> header;  // a bitmap's header with its colour table
    std::vector<BYTE> bits;    // bitmap, surface, glyph or string bytes; job, page or end data
    std::u16string name;       // form name
    std::vector<LONG_PTR> args;
    LONG_PTR result = 0;
};

class RecordingWriter {
public:
    RecordingWriter();
    ~RecordingWriter();
    RecordingWriter(const RecordingWriter&) = delete;
    RecordingWriter& operator=(const RecordingWriter&) = delete;

    // The table to put where the driver keeps the writer's; DlInitialize
    // returns the context of the writer made last.
    void** Table();
    DLCONTEXT* Context();

    // Every call of fn answers result from now on (nth 0), or only its nth
    // call counted from 1. Unscripted calls succeed: DLERR_OK, a fresh clip
    // handle for DlClipPath, this writer's context for DlInitialize.
    void Script(DlFn fn, LONG_PTR result, int nth = 0);

    const std::vector<DlCall>& Calls() const { return calls_; }
    std::vector<DlCall> Calls(DlFn fn) const;
    int Count(DlFn fn) const;
    void Clear();

    // Used by the table's functions.
    DlCall& Begin(DlFn fn);
    LONG_PTR Answer(DlCall& call, LONG_PTR byDefault);
    static RecordingWriter* Of(DLCONTEXT* ctx);
    static RecordingWriter* Latest();

private:
    struct Scripted {
        DlFn fn;
        int nth;
        LONG_PTR result;
    };
    std::vector<DlCall> calls_;
    std::vector<Scripted> script_;
    int counts_[kDlFunctions] = {};
    ULONG_PTR nextClip_ = 0x10000;
};

}  // namespace drawtest
