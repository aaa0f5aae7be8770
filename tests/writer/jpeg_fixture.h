// Test images, the encoder driven end to end, and libjpeg as the judge.
#pragma once

#include <csetjmp>
#include <cstdio>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "jpeg_encoder.h"

namespace jpegtest {

// A 24-bit source as the photo path hands it over: bottom-up rows of blue,
// green, red, padded to 4 bytes.
struct Source {
    // Both are in pixels; bytes holds RowBytes() * height bytes, padding included.
    int width = 0, height = 0;
    std::vector<uint8_t> bytes;

    // Rounds the row up to a multiple of 4: width 5 needs 15 bytes and takes 16, width 4 needs 12
    // and takes 12.
    int RowBytes() const { return (width * 3 + 3) & ~3; }
    // Pixel at (column, image row counted from the top) as R, G, B.
    void Rgb(int x, int y, uint8_t rgb[3]) const {
        // The top image row lies last in memory, hence height - 1 - y. There is no bounds check,
        // so x and y must lie inside the image.
        const uint8_t* p = &bytes[static_cast<size_t>(height - 1 - y) * RowBytes() + x * 3];
        rgb[0] = p[2], rgb[1] = p[1], rgb[2] = p[0];
    }
    void Set(int x, int y, int r, int g, int b) {
        uint8_t* p = &bytes[static_cast<size_t>(height - 1 - y) * RowBytes() + x * 3];
        p[0] = static_cast<uint8_t>(b), p[1] = static_cast<uint8_t>(g),
        p[2] = static_cast<uint8_t>(r);
    }
};

enum class Content { Flat, Photo, Noise };

// Drops the fraction after limiting the range, so 254.9 gives 254.
inline int Clamp(double v) { return v < 0 ? 0 : v > 255 ? 255 : static_cast<int>(v); }

inline Source MakeSource(int width, int height, Content content, unsigned seed = 1) {
    Source s;
    s.width = width, s.height = height;
    s.bytes.assign(static_cast<size_t>(s.RowBytes()) * height, 0xA5);  // padding stays visible
    std::mt19937 random(seed);
    // The mt19937 sequence is fixed by the standard but the mapping done by the distributions is
    // not, so the bytes for one seed can differ between standard libraries.
    std::uniform_int_distribution<int> byte(0, 255), detail(-12, 12);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (content == Content::Flat) {
                s.Set(x, y, 200, 120, 40);
            } else if (content == Content::Noise) {
                s.Set(x, y, byte(random), byte(random), byte(random));
            } else {
                // Smooth gradients, a soft ripple and a little grain.
                double u = double(x) / width, v = double(y) / height;
                // The ripple reaches 30 either way, so red can get to 40 + 180 + 30 + 12 = 262
                // near the right edge; Clamp keeps that from wrapping in the byte.
                double ripple = 30 * std::sin(x * 0.11) * std::cos(y * 0.07);
                s.Set(x, y, Clamp(40 + 180 * u + ripple + detail(random)),
                      Clamp(60 + 150 * v - ripple / 2 + detail(random)),
                      Clamp(220 - 160 * u * v + ripple / 3 + detail(random)));
            }
        }
    return s;
}

// Rows are packed without padding, unlike Source. Turn and ReadPixels both fill this layout, which
// lets Psnr compare two images byte by byte.
struct Image {  // top-down RGB
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

// The source turned by the rotation: turned (ox, oy) shows the source pixel
// the rotation table names.
inline Image Turn(const Source& s, int rotation) {
    Image out;
    bool sideways = rotation == 90 || rotation == 270;
    out.width = sideways ? s.height : s.width;
    out.height = sideways ? s.width : s.height;
    out.rgb.resize(static_cast<size_t>(out.width) * out.height * 3);
    for (int oy = 0; oy < out.height; ++oy)
        for (int ox = 0; ox < out.width; ++ox) {
            // For a 3 x 2 source and rotation 90 the output is 2 x 3: (0, 0) shows source (2, 0)
            // and (1, 2) shows (0, 1), so the right column becomes the top row. At 270 the left
            // column, read upwards, becomes the top row. Any other value leaves the pixels
            // unturned.
            int x = ox, y = oy;
            if (rotation == 90) x = s.width - 1 - oy, y = ox;
            if (rotation == 180) x = s.width - 1 - ox, y = s.height - 1 - oy;
            if (rotation == 270) x = oy, y = s.height - 1 - ox;
            s.Rgb(x, y, &out.rgb[(static_cast<size_t>(oy) * out.width + ox) * 3]);
        }
    return out;
}

inline JPEG_IMAGEINFO Describe(const Source& s, int rotation) {
    // Zeroing the structure leaves the region fields at 0, which selects the whole image.
    JPEG_IMAGEINFO info{};
    info.dwWidth = s.width;
    info.dwHeight = s.height;
    info.dwByteSize = static_cast<DWORD>(s.bytes.size());
    info.dwBitCount = 24;
    info.dwBytesPerPixel = 3;
    info.dwRotation = rotation;
    // Read as a little-endian number, a pixel has blue in its lowest byte, matching the order Set
    // writes.
    info.dwRedMask = 0xFF0000, info.dwGreenMask = 0x00FF00, info.dwBlueMask = 0x0000FF;
    return info;
}

// Create, Encode, Fetch in small pieces, Destroy. Empty on failure.
inline std::vector<uint8_t> Encode(const uint8_t* bytes, const JPEG_IMAGEINFO& info,
                                   DWORD piece = 1000) {
    std::vector<uint8_t> out;
    HJPEGENC encoder = JpegCreate();
    if (!encoder) return out;
    DWORD produced = JpegEncode(encoder, bytes, &info);
    std::vector<uint8_t> buffer(piece);
    // When the encoder produced nothing the loop is skipped, but control still reaches
    // JpegDestroy.
    for (DWORD count = 0; produced;) {
        JpegFetch(encoder, buffer.data(), piece, &count);
        // A fetch that returns no bytes marks the end of the file.
        if (count == 0) break;
        out.insert(out.end(), buffer.begin(), buffer.begin() + count);
    }
    JpegDestroy(encoder);
    return out;
}

inline std::vector<uint8_t> Encode(const Source& s, int rotation) {
    return Encode(s.bytes.data(), Describe(s, rotation));
}

struct ErrorJump {
    // Must stay the first member: ErrorExit casts the jpeg_error_mgr pointer libjpeg holds back to
    // the whole ErrorJump.
    jpeg_error_mgr manager;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that error_exit does not return. The jump skips destructors, so the read
// functions keep their containers in Decoded and hold only plain pointers as locals.
inline void ErrorExit(j_common_ptr info) {
    auto* error = reinterpret_cast<ErrorJump*>(info->err);
    info->err->format_message(info, error->message);
    longjmp(error->jump, 1);
}

// Warnings (corrupt data, extraneous bytes) count as failures too.
inline void EmitMessage(j_common_ptr info, int level) {
    // libjpeg passes -1 for a warning and 0 or more for trace messages, which are dropped here.
    if (level < 0) ErrorExit(info);
}

struct Decoded {
    std::string error;  // empty when libjpeg decoded the file cleanly
    Image image;
    // Filled by ReadCoefficients only; after DecodePixels they are still -1.
    int componentIds[3] = {-1, -1, -1};
    // Quantised coefficients per component, blocks in raster order, natural order.
    std::vector<std::vector<JCOEF>> coefficients;
    std::vector<std::vector<UINT16>> quant;  // natural order
    // Blocks per row of component 0: its block at (row, col) starts at index (row * blocksWide +
    // col) * 64 of coefficients[0].
    int blocksWide = 0;
};

inline void StartDecoder(jpeg_decompress_struct* info, ErrorJump* error,
                         const std::vector<uint8_t>& bytes) {
    // jpeg_std_error fills in every handler, so the two replacements have to follow it, and err
    // must be set before jpeg_create_decompress can report anything.
    info->err = jpeg_std_error(&error->manager);
    error->manager.error_exit = ErrorExit;
    error->manager.emit_message = EmitMessage;
    jpeg_create_decompress(info);
    // libjpeg keeps the pointer and makes no copy, so bytes must outlive the decoding.
    jpeg_mem_src(info, bytes.data(), static_cast<unsigned long>(bytes.size()));
}

inline void ReadPixels(jpeg_decompress_struct* info, Decoded& d) {
    // jpeg_read_header sets defaults for these fields, so they are changed after it and before
    // jpeg_start_decompress, which also computes the output size used below.
    info->out_color_space = JCS_RGB;
    info->dct_method = JDCT_FLOAT;
    jpeg_start_decompress(info);
    d.image.width = static_cast<int>(info->output_width);
    d.image.height = static_cast<int>(info->output_height);
    d.image.rgb.resize(static_cast<size_t>(d.image.width) * d.image.height * 3);
    while (info->output_scanline < info->output_height) {
        JSAMPROW row = &d.image.rgb[static_cast<size_t>(info->output_scanline) * d.image.width * 3];
        // Advances output_scanline by the rows delivered, which is what ends the loop.
        jpeg_read_scanlines(info, &row, 1);
    }
}

inline void ReadCoefficients(jpeg_decompress_struct* info, Decoded& d) {
    // Gives the coefficients as stored in the file, with no dequantising and no inverse DCT.
    jvirt_barray_ptr* arrays = jpeg_read_coefficients(info);
    d.blocksWide = static_cast<int>(info->comp_info[0].width_in_blocks);
    for (int c = 0; c < info->num_components; ++c) {
        jpeg_component_info* comp = &info->comp_info[c];
        d.componentIds[c] = comp->component_id;
        d.quant.emplace_back(comp->quant_table->quantval, comp->quant_table->quantval + 64);
        d.coefficients.emplace_back();
        for (JDIMENSION row = 0; row < comp->height_in_blocks; ++row) {
            // Asks for one block row at a time, read-only (FALSE). The pointer holds only until
            // the next access, so the values are copied out at once.
            JBLOCKARRAY blocks = info->mem->access_virt_barray(reinterpret_cast<j_common_ptr>(info),
                                                               arrays[c], row, 1, FALSE);
            for (JDIMENSION col = 0; col < comp->width_in_blocks; ++col)
                d.coefficients.back().insert(d.coefficients.back().end(), blocks[0][col],
                                             blocks[0][col] + 64);
        }
    }
}

// The result lives outside the frame that calls setjmp.
inline void DecodeInto(const std::vector<uint8_t>& bytes, Decoded& d,
                       void (*read)(jpeg_decompress_struct*, Decoded&)) {
    jpeg_decompress_struct info;
    ErrorJump error;
    StartDecoder(&info, &error, bytes);
    // Returns 0 on the first pass and 1 when ErrorExit jumps back. Whatever read had already put
    // into d stays there, so callers must look at error before using the rest.
    if (setjmp(error.jump)) {
        d.error = error.message;
        jpeg_destroy_decompress(&info);
        return;
    }
    jpeg_read_header(&info, TRUE);
    read(&info, d);
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
}

inline Decoded DecodePixels(const std::vector<uint8_t>& bytes) {
    Decoded d;
    DecodeInto(bytes, d, ReadPixels);
    return d;
}

inline Decoded DecodeCoefficients(const std::vector<uint8_t>& bytes) {
    Decoded d;
    DecodeInto(bytes, d, ReadCoefficients);
    return d;
}

// Both images must have the same size and not be empty: the loop runs over a's bytes and indexes b
// with them.
inline double Psnr(const Image& a, const Image& b) {
    double sum = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i) {
        double e = double(a.rgb[i]) - b.rgb[i];
        sum += e * e;
    }
    double mse = sum / a.rgb.size();
    // Identical images would divide by zero, so they get 99. A difference of 1 in every byte gives
    // an mse of 1, about 48.1 dB.
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

}  // namespace jpegtest
