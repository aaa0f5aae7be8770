/*
 * Turns the bytes of a BMP file into an image that StretchDIBits can take. ReadBmpFile loads the
 * whole file and passes it to ParseBmp, which has ReadHeader judge the header fields before it
 * uses them to find the palette and the pixel data. Run-length pixels go through ExpandRle; other
 * rows are copied one by one, turned over when the file stores them top-down. The header kept in
 * the image is then changed to match those pixels. A failing step puts its message in *error and
 * ends the work, and the image may by then be partly filled, so it is of use after true only.
 */
#include "bmpfile.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

namespace tqprint {

namespace {

constexpr size_t kFileHeader = 14;
constexpr size_t kInfoHeader = 40;

// Little-endian read with no bounds check: the caller makes sure that at + 3 lies inside the file.
DWORD Dword(const std::vector<BYTE>& f, size_t at) {
    return DWORD(f[at]) | DWORD(f[at + 1]) << 8 | DWORD(f[at + 2]) << 16 | DWORD(f[at + 3]) << 24;
}
WORD Word(const std::vector<BYTE>& f, size_t at) { return WORD(f[at] | f[at + 1] << 8); }

bool Fail(std::string* error, const std::string& what) {
    *error = what;
    return false;
}

// Rounds up to whole 32-bit units, since DIB rows are padded to four bytes. Three pixels of 24
// bits are 72 bits: (72 + 31) / 32 is 3, so the row takes 12 bytes.
size_t RowBytes(LONG width, WORD bits) {
    return ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
}

// Run-length data (BI_RLE8, BI_RLE4) expanded into bottom-up rows of
// `bits` bits; false for a run or a delta that leaves the image or data
// that ends inside a code.
bool ExpandRle(const BYTE* p, size_t n, LONG width, LONG height, WORD bits,
               std::vector<BYTE>* rows) {
    const size_t stride = RowBytes(width, bits);
    // The zero fill is needed twice: pixels passed over by a delta or an early end of line keep
    // index 0, and 4-bit pixels are merged with |=, which needs empty nibbles.
    rows->assign(stride * static_cast<size_t>(height), 0);
    LONG x = 0, y = 0;
    // Draws `count` pixels from (x, y) and moves x on. A run must fit in what is left of its row;
    // it does not wrap to the next one.
    auto put = [&](BYTE value, LONG count) {
        if (y >= height || count > width - x) return false;
        BYTE* row = rows->data() + stride * static_cast<size_t>(y);
        for (LONG i = 0; i < count; i++, x++) {
            if (bits == 8) {
                row[x] = value;
            } else {
                // The nibble is chosen by the place in the run, its position by x. Value 0x12 with
                // count 3 from x = 1 draws 1, 2, 1: the first goes to the low half of byte 0, the
                // others make byte 1 0x21.
                BYTE nibble = i % 2 ? value & 0x0F : value >> 4;
                row[x / 2] |= x % 2 ? nibble : static_cast<BYTE>(nibble << 4);
            }
        }
        return true;
    };
    size_t at = 0;
    while (at + 2 <= n) {
        BYTE count = p[at], code = p[at + 1];
        at += 2;
        if (count) {
            if (!put(code, count)) return false;
            continue;
        }
        if (code == 0) {  // end of line
            x = 0;
            // y may reach `height` here, so a file can close its last row before the end-of-bitmap
            // code; put refuses to draw there.
            y++;
        } else if (code == 1) {  // end of bitmap
            return true;
        } else if (code == 2) {  // delta
            if (at + 2 > n) return false;
            x += p[at];
            y += p[at + 1];
            at += 2;
            // Landing exactly on the edge is allowed, since the move itself draws nothing and put
            // checks again.
            if (x > width || y > height) return false;
        } else {  // absolute run of `code` pixels, padded to a word
            // Two 4-bit pixels share a byte, so 5 pixels take 3 bytes, and with the padding `at`
            // moves on by 4.
            size_t bytes = bits == 8 ? code : (code + 1u) / 2;
            if (at + bytes > n) return false;
            for (LONG i = 0; i < code; i++) {
                BYTE b = p[at + (bits == 8 ? i : i / 2)];
                BYTE v = bits == 8 ? b : static_cast<BYTE>(i % 2 ? b & 0x0F : b >> 4);
                // For a run of one, put takes the high nibble, so the pixel is copied into both
                // halves.
                if (bits == 4) v = static_cast<BYTE>(v << 4 | v);
                if (!put(v, 1)) return false;
            }
            at += (bytes + 1) & ~size_t{1};
        }
    }
    return at <= n;  // data that ends without its end code keeps what it drew
}

struct Header {
    DWORD size, compression, colours;
    LONG width, height;
    WORD planes, bits;
    bool topDown;
};

bool ReadHeader(const std::vector<BYTE>& f, Header* h, std::string* error) {
    // These 54 bytes cover the fixed fields read below and keep the subtraction in the header size
    // check from wrapping.
    if (f.size() < kFileHeader + kInfoHeader) return Fail(error, "file too short for a bitmap");
    if (f[0] != 'B' || f[1] != 'M') return Fail(error, "not a bitmap file");
    h->size = Dword(f, kFileHeader);
    if (h->size < kInfoHeader || h->size > f.size() - kFileHeader)
        return Fail(error, "bad header size");
    h->width = static_cast<LONG>(Dword(f, kFileHeader + 4));
    LONG height = static_cast<LONG>(Dword(f, kFileHeader + 8));
    h->planes = Word(f, kFileHeader + 12);
    h->bits = Word(f, kFileHeader + 14);
    h->compression = Dword(f, kFileHeader + 16);
    h->colours = Dword(f, kFileHeader + 32);
    h->topDown = height < 0;
    // The lowest LONG has no positive counterpart, so it must be turned away before the negation.
    if (height == std::numeric_limits<LONG>::min()) return Fail(error, "bad image size");
    h->height = height < 0 ? -height : height;
    if (h->width <= 0 || h->height == 0 || h->width > kBmpMaxSide || h->height > kBmpMaxSide)
        return Fail(error, "bad image size");
    if (h->planes != 1) return Fail(error, "bad plane count");
    switch (h->bits) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32: break;
    default: return Fail(error, "bad bit count");
    }
    bool rle = h->compression == BI_RLE8 || h->compression == BI_RLE4;
    bool ok = h->compression == BI_RGB || (h->compression == BI_RLE8 && h->bits == 8) ||
              (h->compression == BI_RLE4 && h->bits == 4) ||
              (h->compression == BI_BITFIELDS && (h->bits == 16 || h->bits == 32));
    if (!ok) return Fail(error, "unsupported compression");
    // ParseBmp does not turn over expanded rows, so it relies on this check.
    if (rle && h->topDown) return Fail(error, "top-down run-length bitmap");
    if (h->bits <= 8 && h->colours > (1u << h->bits)) return Fail(error, "bad colour count");
    if (h->bits > 8 && h->colours > 256) return Fail(error, "bad colour count");
    // The limit is on the expanded size: a few run-length bytes can stand for a large image, and
    // ExpandRle allocates all of it before it reads a code.
    if (RowBytes(h->width, h->bits == 4 && rle ? 4 : h->bits) * static_cast<size_t>(h->height) >
        kBmpMaxBytes)
        return Fail(error, "image too large");
    return true;
}

}  // namespace

bool ParseBmp(const std::vector<BYTE>& f, BmpImage* image, std::string* error) {
    Header h{};
    if (!ReadHeader(f, &h, error)) return false;
    const size_t offBits = Dword(f, 10);
    // Masks follow a 40-byte header; larger headers hold them inside.
    size_t masks = h.compression == BI_BITFIELDS ? 12 : 0;
    // Up to 8 bits, a count of 0 means the full table, so 4 bits give 16 entries. Above that, 0
    // means no table.
    size_t palette = h.bits <= 8 ? (h.colours ? h.colours : 1u << h.bits) : h.colours;
    size_t tables = kFileHeader + h.size + (h.size == kInfoHeader ? masks : 0);
    // The first test keeps the subtraction in the second from wrapping.
    if (tables > f.size() || palette * 4 > f.size() - tables)
        return Fail(error, "palette past the end of the file");
    if (offBits < tables + palette * 4 || offBits > f.size())
        return Fail(error, "bad offset of the bits");

    image->info.assign(kInfoHeader + masks + palette * 4, 0);
    std::memcpy(image->info.data(), f.data() + kFileHeader, kInfoHeader);
    std::memcpy(image->info.data() + kInfoHeader, f.data() + kFileHeader + kInfoHeader, masks);
    std::memcpy(image->info.data() + kInfoHeader + masks, f.data() + tables, palette * 4);
    auto* bih = reinterpret_cast<BITMAPINFOHEADER*>(image->info.data());
    // The copied header is cut to 40 bytes whatever the file had, so biSize must say so, or the
    // palette would be looked for in the wrong place. The positive height marks the rows as
    // bottom-up.
    bih->biSize = kInfoHeader;
    bih->biHeight = h.height;
    bih->biClrUsed = static_cast<DWORD>(palette);
    bih->biClrImportant = 0;

    const BYTE* data = f.data() + offBits;
    const size_t available = f.size() - offBits;
    const size_t stride = RowBytes(h.width, h.bits);
    if (h.compression == BI_RLE8 || h.compression == BI_RLE4) {
        if (!ExpandRle(data, available, h.width, h.height, h.bits, &image->bits))
            return Fail(error, "bad run-length data");
        bih->biCompression = BI_RGB;
    } else {
        const size_t bytes = stride * static_cast<size_t>(h.height);
        if (bytes > available) return Fail(error, "bits past the end of the file");
        image->bits.resize(bytes);
        for (LONG r = 0; r < h.height; r++) {
            // A top-down file starts with the top row, so output row 0, the bottom one, comes from
            // file row height - 1.
            LONG from = h.topDown ? h.height - 1 - r : r;
            std::memcpy(image->bits.data() + stride * static_cast<size_t>(r),
                        data + stride * static_cast<size_t>(from), stride);
        }
    }
    bih->biSizeImage = static_cast<DWORD>(image->bits.size());
    image->width = h.width;
    image->height = h.height;
    return true;
}

bool ReadBmpFile(const std::string& path, BmpImage* image, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(error, "cannot open " + path);
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    // The extra MiB leaves room for headers and palette. The check comes before the buffer is
    // allocated.
    if (size < 0 || static_cast<unsigned long long>(size) > kBmpMaxBytes + (1u << 20))
        return Fail(error, path + ": file too large");
    in.seekg(0);
    std::vector<BYTE> file(static_cast<size_t>(size));
    if (!in.read(reinterpret_cast<char*>(file.data()), size))
        return Fail(error, "cannot read " + path);
    if (!ParseBmp(file, image, error)) {
        *error = path + ": " + *error;
        return false;
    }
    return true;
}

}  // namespace tqprint
