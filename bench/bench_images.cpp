// The image path on a whole A4 page at 600 dpi: 1-, 8- and 24-bit bitmaps
// of photographic, flat and text-like content, the page upright and turned
// by 90 degrees, beside zlib level 1 on the same pixels: pixels per second
// and sent bytes per pixel.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <vector>

#include "raster_rows.h"
#include "image.h"
#include "winplat_test.h"

namespace {

using tqtest::RasterKind;

constexpr LONG kWidth = 4760;  // A4 printable width and length at 600 dpi
constexpr LONG kHeight = 6814;

// The header and palette sit back to back in head, as a packed DIB header does, so Header() can be
// passed where a header followed by its colour table is read. The pixels are kept apart in bits.
struct PageBitmap {
    std::vector<BYTE> head;
    std::vector<BYTE> bits;
    const BITMAPINFOHEADER* Header() const {
        return reinterpret_cast<const BITMAPINFOHEADER*>(head.data());
    }
};

// Rows bottom-up; 8 bits take the green channel as a grey index, 1 bit its
// threshold at the middle.
PageBitmap MakePage(int depth, RasterKind kind) {
    PageBitmap pb;
    // DIB rows are padded to a multiple of 4 bytes: one bit per pixel needs 595 bytes for 4760
    // pixels and gets 596, while 8 and 24 bits come out at 4760 and 14280 with no padding.
    size_t stride = ((size_t(depth) * kWidth + 7) / 8 + 3) & ~size_t(3);
    pb.bits.assign(stride * kHeight, 0);
    size_t colors = depth <= 8 ? 1u << depth : 0;
    pb.head.assign(sizeof(BITMAPINFOHEADER) + 4 * colors, 0);
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(pb.head.data());
    h->biSize = sizeof(BITMAPINFOHEADER);
    h->biWidth = kWidth;
    h->biHeight = kHeight;
    h->biPlanes = 1;
    h->biBitCount = WORD(depth);
    // A linear grey ramp: black and white for 1 bit, entry i equal to grey i for 8 bits. At 24
    // bits colors is 0, so the loop and its division by colors - 1 never run.
    for (size_t i = 0; i < colors; i++)
        for (int c = 0; c < 3; c++)
            pb.head[sizeof(BITMAPINFOHEADER) + 4 * i + size_t(c)] = BYTE(i * 255 / (colors - 1));
    for (LONG y = 0; y < kHeight; y++) {
        std::vector<uint8_t> line = tqtest::RasterLine(kind, size_t(kWidth), size_t(y));
        BYTE* row = pb.bits.data() + stride * size_t(kHeight - 1 - y);
        if (depth == 24) {
            std::memcpy(row, line.data(), line.size());
            continue;
        }
        for (LONG x = 0; x < kWidth; x++) {
            BYTE g = line[3 * size_t(x) + 1];
            if (depth == 8)
                row[x] = g;
            else if (g > 128)
                row[x / 8] |= BYTE(0x80 >> (x % 8));
        }
    }
    return pb;
}

// Builds each page once and keeps it for the whole run, since the library may call a benchmark
// function several times while it settles the iteration count. Later insertions into a std::map do
// not move its elements, so the returned references stay valid.
const PageBitmap& Page(int depth, RasterKind kind) {
    static std::map<std::pair<int, int>, PageBitmap> pages;
    auto key = std::make_pair(depth, int(kind));
    auto it = pages.find(key);
    if (it == pages.end()) it = pages.emplace(key, MakePage(depth, kind)).first;
    return it->second;
}

// A fresh Windows root for the writer's work folder and spill files.
void PrepareRoot() {
    static bool done = false;
    if (done) return;
    std::string tmpl = (std::filesystem::temp_directory_path() / "tqbench-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, so tmpl names the new folder from here
    // on. On failure done stays false and the next benchmark tries again.
    if (!::mkdtemp(tmpl.data())) return;
    winplat::SetRoot(tmpl);
    winplat::MakeRootFolders();
    std::filesystem::create_directories(tmpl + "/c/_keslc");
    done = true;
}

// Writer, job and page bitmap are set up outside the timed loop; each iteration times one page
// set-up, one image call and the walk over the resulting nodes.
void BM_ImagePath(benchmark::State& state, int depth, RasterKind kind, WORD fsImage) {
    PrepareRoot();
    const PageBitmap& pb = Page(depth, kind);
    DWORD limits[5] = {1u << 20, 1u << 18, 1u << 17, 1u << 20, 0};
    DL_INITINFO init = {0, 5, limits, nullptr, 0x42, nullptr, nullptr};
    DL_WRITER* w = DirectCreate(&init);
    DL_JOBINFO job = {};
    job.cCopies = 1;
    if (!w || DirectJobStart(w, &job) != 0) {
        state.SkipWithError("writer set-up failed");
        if (w) DirectTerminate(w);
        return;
    }
    DL_PAGEINFO page = {};
    page.cxPage = page.cxPaper = WORD(kWidth);
    page.cyPage = page.cyPaper = WORD(kHeight);
    page.cyBand = 128;
    page.nAngle = SHORT(state.range(0));
    page.wPaper = 9;
    page.wDpi = 600;
    DL_BLTINFO blt = {};
    blt.dwRop = 0x00CC0020;
    // Source and destination have the same size, so no scaling enters the figures.
    blt.cxSrc = blt.cxDst = kWidth;
    blt.cySrc = blt.cyDst = kHeight;
    size_t sent = 0;
    for (auto _ : state) {
        if (PageSetup(w, &page) != 0) {
            state.SkipWithError("page set-up failed");
            break;
        }
        DL_ATTR attr = {13, 2, 0xFFFFFF, 0xFFFFFF, fsImage};
        if (ImageStretchBlt(w, &blt, pb.Header(), pb.bits.data(), nullptr, &attr, nullptr) != 0) {
            state.SkipWithError("image failed");
            break;
        }
        // Counted afresh in every pass, so after the loop it holds the bytes of the last page
        // alone, not a total over the iterations.
        sent = 0;
        for (DL_NODE* n = w->list.pNodes; n; n = n->pNext) sent += size_t(n->cbData);
    }
    DirectTerminate(w);
    double pixels = double(kWidth) * kHeight;
    // kIsRate divides the total by the measured time. A page is about 32.4 million pixels, so 100
    // ms per pass would show as roughly 324 Mpixel per second.
    state.counters["Mpixel"] =
        benchmark::Counter(pixels * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
    state.counters["bytes/pixel"] = double(sent) / pixels;
}

void BM_ZlibPage(benchmark::State& state, int depth, RasterKind kind) {
    const PageBitmap& pb = Page(depth, kind);
    std::vector<Bytef> out(compressBound(uLong(pb.bits.size())));
    uLongf cb = 0;
    for (auto _ : state) {
        // compress2 reads cb as the room in out and overwrites it with the compressed size, so it
        // must be reset before each call; otherwise the next pass would be offered only the
        // previous result's size.
        cb = uLongf(out.size());
        if (compress2(out.data(), &cb, pb.bits.data(), uLong(pb.bits.size()), 1) != Z_OK) {
            state.SkipWithError("zlib failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    double pixels = double(kWidth) * kHeight;
    state.counters["Mpixel"] =
        benchmark::Counter(pixels * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
    state.counters["bytes/pixel"] = double(cb) / pixels;
}

// Registers the image path at 0 and 90 degrees and zlib once, as zlib knows no page angle. The
// last line has no semicolon because each use supplies it.
#define IMAGE_BENCH(name, depth, kind, fs)                 \
    BENCHMARK_CAPTURE(BM_ImagePath, name, depth, kind, fs) \
        ->Arg(0)                                           \
        ->Arg(90)                                          \
        ->Unit(benchmark::kMillisecond);                   \
    BENCHMARK_CAPTURE(BM_ZlibPage, name, depth, kind)->Unit(benchmark::kMillisecond)

IMAGE_BENCH(bits1_text, 1, RasterKind::Text, 0);
IMAGE_BENCH(bits1_photo, 1, RasterKind::Photo, 0);
IMAGE_BENCH(bits8_photo, 8, RasterKind::Photo, 0);
IMAGE_BENCH(bits8_flat, 8, RasterKind::Flat, 0);
IMAGE_BENCH(bits8_text, 8, RasterKind::Text, 0);
IMAGE_BENCH(bits24_photo, 24, RasterKind::Photo, 0);
IMAGE_BENCH(bits24_flat, 24, RasterKind::Flat, 0);
IMAGE_BENCH(bits24_text, 24, RasterKind::Text, 0);
// These cases reuse the cached 24-bit pages and change only the image flags. zlib does not receive
// the flags, so its entries here repeat the same work as bits24_photo and bits24_text.
IMAGE_BENCH(bits24_photo_block3, 24, RasterKind::Photo, DLIMG_BLOCK | 0x200);
IMAGE_BENCH(bits24_text_block3, 24, RasterKind::Text, DLIMG_BLOCK | 0x200);
IMAGE_BENCH(bits24_photo_planar, 24, RasterKind::Photo, DLIMG_PLANAR);

}  // namespace
