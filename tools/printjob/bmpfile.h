// BMP files read for printing: every size, offset and count checked against
// the file before it is read, run-length data expanded, rows bottom-up.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace tqprint {

struct BmpImage {
    // The header as StretchDIBits takes it: a 40-byte BITMAPINFOHEADER
    // (BI_RGB, or BI_BITFIELDS with its three masks), then the palette.
    std::vector<BYTE> info;
    std::vector<BYTE> bits;  // bottom-up rows of 4-byte multiples
    LONG width = 0, height = 0;

    const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
};

// The largest image read: its side and its expanded bytes.
constexpr LONG kBmpMaxSide = 32768;
constexpr size_t kBmpMaxBytes = size_t{256} << 20;

// False with a message naming what is wrong; nothing is read outside `file`.
bool ParseBmp(const std::vector<BYTE>& file, BmpImage* image, std::string* error);
bool ReadBmpFile(const std::string& path, BmpImage* image, std::string* error);

}  // namespace tqprint
