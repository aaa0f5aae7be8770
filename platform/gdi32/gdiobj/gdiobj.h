// Drawing objects of the screen and printer device contexts: pens, brushes,
// fonts, bitmaps, palettes and regions, each in the handle table under a
// kind of its own. Every call of this layer holds the one GDI lock.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "gdi32/geometry/region.h"
#include "gdi32/raster/pixels.h"
#include "windows.h"

namespace winplat::gdi {

// The lock of every GDI call: objects are shared between DCs. Recursive;
// it knows how deep the calling thread holds it.
class GdiLock {
public:
    void lock() {
        mutex_.lock();
        ++depth_;
    }
    void unlock() {
        --depth_;
        mutex_.unlock();
    }
    unsigned HeldHere() const { return depth_; }

private:
    std::recursive_mutex mutex_;
    static thread_local unsigned depth_;
};

GdiLock& Lock();
using Guard = std::lock_guard<GdiLock>;

// Lets go of the GDI lock, however deep this thread holds it, for the
// scope: a driver hook runs without it.
class GdiUnlocked {
public:
    GdiUnlocked() : depth_(Lock().HeldHere()) {
        for (unsigned i = 0; i < depth_; ++i) Lock().unlock();
    }
    ~GdiUnlocked() {
        for (unsigned i = 0; i < depth_; ++i) Lock().lock();
    }
    GdiUnlocked(const GdiUnlocked&) = delete;
    GdiUnlocked& operator=(const GdiUnlocked&) = delete;

private:
    unsigned depth_;
};

struct Object {
    DWORD type = 0;  // OBJ_PEN ...
    bool stock = false;
    unsigned selected = 0;  // DCs that hold it selected
    virtual ~Object() = default;
};

// lopnStyle holds the whole style (type, style, end cap, join).
struct Pen : Object {
    LOGPEN log{};
    bool geometric = false;        // widened as an area, not drawn as pixels
    std::vector<DWORD> userStyle;  // PS_USERSTYLE: dash and gap lengths
};

// The tile of a pattern brush, a copy of its bitmap: rows top-down at a
// stride of whole DWORDs, in one of the bitmap formats.
struct BrushPattern {
    ULONG format = 0;
    LONG cx = 0, cy = 0, stride = 0;
    std::vector<BYTE> rows;
    std::vector<RGBQUAD> colors;  // indexed formats
    // A 1-bpp bitmap of CreatePatternBrush: 0 bits take the DC's text
    // colour, 1 bits its background colour.
    bool monochrome = false;

    raster::View View() const;
};

struct Brush : Object {
    LOGBRUSH log{};
    int sysColor = -1;                            // the system colour index of GetSysColorBrush
    std::shared_ptr<const BrushPattern> pattern;  // BS_PATTERN, BS_DIBPATTERN
};

struct Font : Object {
    LOGFONTW log{};
};

struct Palette : Object {
    std::vector<PALETTEENTRY> entries;
};

struct Region : Object {
    geometry::Region rgn;
};

// A bitmap: rows of pixels in one of the formats 1, 4, 8, 16, 24 or 32 bits,
// each row padded to 4 bytes; bottom-up in memory for a DIB section made
// from a positive height, top-down otherwise.
struct Bitmap : Object {
    LONG cx = 0;
    LONG cy = 0;
    WORD bpp = 0;
    LONG stride = 0;
    bool bottomUp = false;
    bool dibSection = false;
    BYTE* bits = nullptr;         // owned
    std::vector<RGBQUAD> colors;  // indexed formats
    ~Bitmap() override;

    raster::View View() const;
};

// Bytes of one row of a bitmap of cx pixels at bpp bits, padded to 4; -1
// when the size is out of range.
LONG DibStride(LONG cx, WORD bpp);
ULONG FormatOf(WORD bpp);

// A new handle for an object this layer made (nullptr, the object freed,
// with the last error set when the table is full or a creation fault hits).
HGDIOBJ AddObject(Object* o);
// The object behind a handle, of any kind or of one kind; nullptr otherwise.
Object* FindObject(HGDIOBJ h);
template <class T>
T* Find(HGDIOBJ h, DWORD type) {
    Object* o = FindObject(h);
    return o && o->type == type ? static_cast<T*>(o) : nullptr;
}
// A creation fault: true when this creation is to fail (the last error set).
bool CreationFails();
void FailCreationAt(unsigned long nth);
// Live objects of a type made by applications (stock ones left out); 0 for all.
size_t LiveObjects(DWORD type);
// Counts live objects that are not in this table (DCs).
void CountLive(DWORD type, int delta);

// Makes an object live for the process, as the stock objects do.
void MakePermanent(HGDIOBJ h);

// Stock objects, made on first use.
HGDIOBJ Stock(int index);
// The 1 x 1 monochrome bitmap a new memory DC holds.
HBITMAP StockBitmap();

// Selection counts, kept by SelectObject.
void Retain(HGDIOBJ h);
void Release(HGDIOBJ h);

}  // namespace winplat::gdi
