// The driver's temporary bitmaps, clips and blocks of image bytes.
#include <cstring>

#include "arena.h"
#include "imageanalysis.h"
#include "blits/blitsteps.h"
#include "drvmodules.h"
#include "modeldata.h"
#include "pdev.h"

namespace blits {

// Zeroed memory of the given size, or null with the error set. A request for 0 bytes still
// allocates one, so null means failure and not an empty image. The limit is tested on the 64-bit
// count, before the cast to SIZE_T.
BYTE* AllocImageBytes(ULONGLONG bytes) {
    BYTE* p =
        bytes <= kMaxImageBytes ? static_cast<BYTE*>(DrvAlloc(SIZE_T(bytes ? bytes : 1))) : nullptr;
    if (!p) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::memset(p, 0, SIZE_T(bytes));
    return p;
}

TempBitmap::TempBitmap(PDEV* dev, LONG cx, LONG cy, ULONG format) {
    // A negative width counts as 0 here, since the cast to unsigned would turn it into a huge
    // stride.
    const ULONGLONG stride = RowBytes(ULONGLONG(cx > 0 ? cx : 0), FormatBits(format));
    if (cx <= 0 || cy <= 0 || stride * ULONGLONG(cy) > kMaxImageBytes) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return;
    }
    bitmap_ = EngCreateBitmap({cx, cy}, LONG(stride), format, BMF_USERMEM, nullptr);
    if (!bitmap_) return;
    if (!EngAssociateSurface(reinterpret_cast<HSURF>(bitmap_), dev->dvHdev, 0)) return;
    so_ = EngLockSurface(reinterpret_cast<HSURF>(bitmap_));
}

// Also runs after a constructor that stopped halfway, so each handle is tested. The lock goes
// before the bitmap it was taken on.
TempBitmap::~TempBitmap() {
    if (so_) EngUnlockSurface(so_);
    if (bitmap_) EngDeleteSurface(reinterpret_cast<HSURF>(bitmap_));
}

TempClip::TempClip(LONG cx, LONG cy) : pco_(EngCreateClip()) {
    if (!pco_) return;
    pco_->iDComplexity = DC_RECT;
    pco_->rclBounds = {0, 0, cx, cy};
}

TempClip::~TempClip() {
    if (pco_) EngDeleteClip(pco_);
}

// Without modules or a data file the result is 0, which a caller cannot tell from a stored 0.
DWORD DataFileDword(const DRVMODULES* m, DWORD offset) {
    return m && m->pDataFile ? ModelDataDword(m->pDataFile, offset) : 0;
}

}  // namespace blits
