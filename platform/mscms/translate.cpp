// Translation of bitmap rows through a transform: each row is unpacked to
// 8-bit channels in their natural order (R G B, C M Y K, grey), translated
// by lcms2 and packed into the output format.
#include <cstdint>
#include <new>
#include <vector>

#include "mscms/cms.h"

namespace winplat::cms {
namespace {

// Where each channel of the natural order lies within a pixel.
struct PixelFormat {
    BMFORMAT format;
    Space space;
    BYTE bytes;      // per pixel
    BYTE offset[4];  // byte of R G B, C M Y K or grey
};

constexpr PixelFormat kFormats[] = {
    {BM_RGBTRIPLETS, Space::Rgb, 3, {2, 1, 0}},
    {BM_BGRTRIPLETS, Space::Rgb, 3, {0, 1, 2}},
    {BM_xRGBQUADS, Space::Rgb, 4, {2, 1, 0}},
    {BM_xBGRQUADS, Space::Rgb, 4, {0, 1, 2}},
    {BM_CMYKQUADS, Space::Cmyk, 4, {3, 2, 1, 0}},
    {BM_KYMCQUADS, Space::Cmyk, 4, {0, 1, 2, 3}},
    {BM_GRAY, Space::Gray, 1, {0}},
};

const PixelFormat* FindFormat(BMFORMAT format) {
    for (const PixelFormat& f : kFormats)
        if (f.format == format) return &f;
    return nullptr;
}

int Channels(Space space) { return space == Space::Cmyk ? 4 : space == Space::Rgb ? 3 : 1; }

// The bytes of one side's rows: stride (0: the row padded to 4 bytes) and
// the span from the first row's start to the last row's end; false when the
// stride is shorter than a row or the span does not fit in memory.
struct Layout {
    size_t row, stride, span;
};
bool MakeLayout(const PixelFormat& f, DWORD width, DWORD height, DWORD stride, Layout* out) {
    uint64_t row = uint64_t(width) * f.bytes;
    uint64_t step = stride ? stride : (row + 3) & ~uint64_t(3);
    if (step < row) return false;
    uint64_t span = 0;
    if (height == 0) {
        *out = {size_t(row), size_t(step), 0};
        return true;
    }
    if (__builtin_mul_overflow(step, uint64_t(height - 1), &span) ||
        __builtin_add_overflow(span, row, &span) || span > SIZE_MAX)
        return false;
    *out = {size_t(row), size_t(step), size_t(span)};
    return true;
}

// In place is allowed when no output row reaches into input not yet read.
bool SafeOverlap(const BYTE* src, const Layout& in, BYTE* dst, const Layout& out) {
    bool overlap = dst < src + in.span && src < dst + out.span;
    return !overlap || (dst == src && out.stride <= in.stride && out.row <= in.row);
}

void Unpack(const PixelFormat& f, const BYTE* row, DWORD width, BYTE* natural) {
    int n = Channels(f.space);
    for (DWORD x = 0; x < width; ++x, row += f.bytes)
        for (int c = 0; c < n; ++c) *natural++ = row[f.offset[c]];
}

void Pack(const PixelFormat& f, const BYTE* natural, DWORD width, BYTE* row) {
    int n = Channels(f.space);
    for (DWORD x = 0; x < width; ++x, row += f.bytes)
        for (int c = 0; c < n; ++c) row[f.offset[c]] = *natural++;
}

struct Request {
    const PixelFormat* in;
    const PixelFormat* out;
    Layout inLayout, outLayout;
};

DWORD CheckRequest(const Transform& t, const BYTE* src, BMFORMAT bmIn, DWORD stride, BYTE* dst,
                   BMFORMAT bmOut, DWORD outStride, DWORD width, DWORD height, Request* r) {
    r->in = FindFormat(bmIn);
    r->out = FindFormat(bmOut);
    if (!src || !dst || !r->in || !r->out) return ERROR_INVALID_PARAMETER;
    if (r->in->space != Space::Rgb || r->out->space != t.output) return ERROR_COLORSPACE_MISMATCH;
    if (!MakeLayout(*r->in, width, height, stride, &r->inLayout) ||
        !MakeLayout(*r->out, width, height, outStride, &r->outLayout) ||
        !SafeOverlap(src, r->inLayout, dst, r->outLayout))
        return ERROR_INVALID_PARAMETER;
    return ERROR_SUCCESS;
}

DWORD TranslateRows(const Transform& t, const Request& r, const BYTE* src, BYTE* dst, DWORD width,
                    DWORD height, PBMCALLBACKFN callback, LPARAM data) {
    std::vector<BYTE> in, out;
    try {
        in.resize(size_t(width) * 3);
        out.resize(size_t(width) * 4);
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    for (DWORD y = 0; y < height; ++y) {
        Unpack(*r.in, src + y * r.inLayout.stride, width, in.data());
        cmsDoTransform(t.lcms, in.data(), out.data(), width);
        Pack(*r.out, out.data(), width, dst + y * r.outLayout.stride);
        if (callback && !callback(height, y + 1, data)) return ERROR_CANCELLED;
    }
    return ERROR_SUCCESS;
}

}  // namespace
}  // namespace winplat::cms

using namespace winplat;
using namespace winplat::cms;

WINBASEAPI BOOL WINAPI TranslateBitmapBits(HTRANSFORM hColorTransform, PVOID pSrcBits,
                                           BMFORMAT bmInput, DWORD dwWidth, DWORD dwHeight,
                                           DWORD dwInputStride, PVOID pDestBits, BMFORMAT bmOutput,
                                           DWORD dwOutputStride, PBMCALLBACKFN pfnCallBack,
                                           LPARAM ulCallbackData) {
    ColorTranslation record{hColorTransform, bmInput,       bmOutput,       dwWidth,
                            dwHeight,        dwInputStride, dwOutputStride, false};
    DWORD error = ERROR_NOT_ENOUGH_MEMORY;
    if (!CallFails("TranslateBitmapBits")) {
        HandleHold hold(hColorTransform, &kTransformKind);
        const BYTE* src = static_cast<const BYTE*>(pSrcBits);
        BYTE* dst = static_cast<BYTE*>(pDestBits);
        Request request;
        error = !hold ? ERROR_INVALID_HANDLE
                      : CheckRequest(*hold.as<Transform>(), src, bmInput, dwInputStride, dst,
                                     bmOutput, dwOutputStride, dwWidth, dwHeight, &request);
        if (error == ERROR_SUCCESS && dwWidth && dwHeight)
            error = TranslateRows(*hold.as<Transform>(), request, src, dst, dwWidth, dwHeight,
                                  pfnCallBack, ulCallbackData);
    }
    record.succeeded = error == ERROR_SUCCESS;
    RecordTranslation(record);
    return error == ERROR_SUCCESS ? TRUE : Fail(error);
}
