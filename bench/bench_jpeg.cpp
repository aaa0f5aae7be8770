// Speed of the JPEG encoder beside libjpeg-turbo with the same settings
// (quality 84, which scales the standard tables by 32 % as quality 16 does
// here; the float DCT; 1 x 1 sampling). libjpeg is given the image already
// turned, so its figures leave out the rotation.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include <jpeglib.h>

#include "jpeg_encoder.h"

namespace {

struct Pixels {
    int width, height;
    std::vector<unsigned char> bytes;  // bottom-up BGR rows, padded to 4 bytes
    int RowBytes() const { return (width * 3 + 3) & ~3; }
};

int Clamp(double v) { return v < 0 ? 0 : v > 255 ? 255 : static_cast<int>(v); }

// Smooth gradients with a ripple and grain, as a scanned photograph; or noise.
Pixels MakePixels(int width, int height, bool noise) {
    Pixels p{width, height, {}};
    p.bytes.resize(static_cast<size_t>(p.RowBytes()) * height);
    std::mt19937 random(5);
    std::uniform_int_distribution<int> byte(0, 255), grain(-10, 10);
    for (int y = 0; y < height; ++y) {
        unsigned char* row = &p.bytes[static_cast<size_t>(y) * p.RowBytes()];
        for (int x = 0; x < width; ++x) {
            if (noise) {
                row[3 * x] = byte(random), row[3 * x + 1] = byte(random),
                        row[3 * x + 2] = byte(random);
                continue;
            }
            double u = double(x) / width, v = double(y) / height;
            double ripple = 25 * std::sin(x * 0.05) * std::cos(y * 0.03);
            row[3 * x] = Clamp(220 - 150 * u * v + ripple + grain(random));
            row[3 * x + 1] = Clamp(60 + 150 * v - ripple + grain(random));
            row[3 * x + 2] = Clamp(40 + 180 * u + ripple + grain(random));
        }
    }
    return p;
}

// The pixels turned by 90 degrees, still bottom-up BGR, for libjpeg.
Pixels Turn90(const Pixels& s) {
    Pixels t{s.height, s.width, {}};
    t.bytes.resize(static_cast<size_t>(t.RowBytes()) * t.height);
    for (int oy = 0; oy < t.height; ++oy)
        for (int ox = 0; ox < t.width; ++ox) {
            int x = s.width - 1 - oy, y = ox;  // image rows from the top
            const unsigned char* from =
                &s.bytes[static_cast<size_t>(s.height - 1 - y) * s.RowBytes() + 3 * x];
            unsigned char* to =
                &t.bytes[static_cast<size_t>(t.height - 1 - oy) * t.RowBytes() + 3 * ox];
            to[0] = from[0], to[1] = from[1], to[2] = from[2];
        }
    return t;
}

size_t EncodeOurs(const Pixels& p, int rotation, std::vector<unsigned char>& out) {
    JPEG_IMAGEINFO info{};
    info.dwWidth = p.width;
    info.dwHeight = p.height;
    info.dwByteSize = static_cast<DWORD>(p.bytes.size());
    info.dwBitCount = 24;
    info.dwBytesPerPixel = 3;
    info.dwRotation = rotation;
    HJPEGENC encoder = JpegCreate();
    DWORD produced = encoder ? JpegEncode(encoder, p.bytes.data(), &info) : 0;
    if (out.size() < produced) out.resize(produced);
    DWORD count = 0;
    for (size_t at = 0; produced; at += count) {
        JpegFetch(encoder, out.data() + at, 16384, &count);
        if (!count) break;
    }
    JpegDestroy(encoder);
    return produced;
}

size_t EncodeTurbo(const Pixels& p) {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = p.width;
    info.image_height = p.height;
    info.input_components = 3;
    info.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 84, TRUE);
    info.dct_method = JDCT_FLOAT;
    for (int c = 0; c < 3; ++c)
        info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<unsigned char*>(
            &p.bytes[static_cast<size_t>(p.height - 1 - info.next_scanline) * p.RowBytes()]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::free(out);
    return size;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Both encoders in each iteration; the reported time is ours, the counters
// give both speeds and their ratio (above 1 = faster than libjpeg-turbo).
void BM_EncodeBesideTurbo(benchmark::State& state) {
    int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    int rotation = static_cast<int>(state.range(2));
    Pixels pixels = MakePixels(width, height, false);
    Pixels turned = rotation == 90 ? Turn90(pixels) : pixels;
    std::vector<unsigned char> out;
    double ours = 0, turbo = 0;
    size_t oursBytes = 0, turboBytes = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        oursBytes = EncodeOurs(pixels, rotation, out);
        double elapsed = Seconds(start);
        ours += elapsed;
        state.SetIterationTime(elapsed);
        start = std::chrono::steady_clock::now();
        turboBytes = EncodeTurbo(turned);
        turbo += Seconds(start);
    }
    if (!oursBytes) state.SkipWithError("encoding failed");
    double mpixels = double(width) * height * state.iterations() / 1e6;
    state.counters["Mpix/s"] = mpixels / ours;
    state.counters["turbo_Mpix/s"] = mpixels / turbo;
    state.counters["ratio"] = turbo / ours;
    state.counters["bytes"] = double(oursBytes);
    state.counters["turbo_bytes"] = double(turboBytes);
}

// Noise codes to more than one byte per pixel; time per output byte must
// stay flat as the image grows (bytes_per_second the same at both sizes).
void BM_EncodeNoise(benchmark::State& state) {
    int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    Pixels pixels = MakePixels(width, height, true);
    std::vector<unsigned char> out;
    size_t bytes = 0;
    for (auto _ : state) bytes = EncodeOurs(pixels, 0, out);
    if (!bytes) state.SkipWithError("encoding failed");
    state.SetBytesProcessed(static_cast<int64_t>(bytes * state.iterations()));
    state.counters["bytes/pixel"] = double(bytes) / (double(width) * height);
}

}  // namespace

BENCHMARK(BM_EncodeBesideTurbo)
    ->ArgNames({"width", "height", "rotation"})
    ->Args({4960, 128, 0})
    ->Args({4960, 128, 90})
    ->Args({4960, 7016, 0})
    ->Args({4960, 7016, 90})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeNoise)
    ->ArgNames({"width", "height"})
    ->Args({1024, 1024})
    ->Args({4096, 4096})
    ->Unit(benchmark::kMillisecond);
