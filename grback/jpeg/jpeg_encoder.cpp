// Life of the encoder. Its working state is process-wide, so a lock hands
// it to one encoder at a time: JpegCreate waits until the previous encoder
// was destroyed, whichever thread drives it.
#include "jpeg_encoder.h"

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "jpeg_heap.h"
#include "jpeg_huffman.h"
#include "jpeg_internal.h"

// Takes a raw image to JPEG bytes held in memory, which the caller then fetches in pieces.
// Creating claims the process-wide owner, sets up the private heap and allocates the tables;
// encoding checks the image, writes the headers, then loads, transforms and codes it one row of
// blocks at a time. Destroying frees the state before it gives up the owner. The stages share
// g_jpeg, so they work only between a successful create and its destroy, and fetching needs an
// encode that succeeded.
JPEG_STATE g_jpeg;

namespace {

constexpr DWORD kQuality = 16;
constexpr DWORD kMinOutput = 1024;
constexpr DWORD kMaxDimension = 65535;  // SOF0 holds 16-bit sizes
// One block may take 2 * ((16 + 11 + 1638) / 8 + 1) + 4 = 422 bytes, so an MCU of three takes up
// to 1266.
constexpr SIZE_T kMcuWorstBytes = 3 * kJpegBlockWorstBytes;

// 'lock' is held only for moments to guard the other fields; 'busy' marks the ownership that lasts
// from create to destroy. 'thread' keeps its old value after a release, so it counts only while
// 'busy' is true.
struct Owner {
    std::mutex lock;
    std::condition_variable released;
    bool busy = false;
    std::thread::id thread;
};
Owner g_owner;

bool Acquire(void) {
    std::unique_lock<std::mutex> hold(g_owner.lock);
    // The owning thread is refused, since it would otherwise sleep waiting for a release that it
    // may have to make itself.
    if (g_owner.busy && g_owner.thread == std::this_thread::get_id()) return false;
    // The wait gives up the mutex while asleep, so that Release can clear 'busy', and tests the
    // condition again after a spurious wake-up.
    g_owner.released.wait(hold, [] { return !g_owner.busy; });
    g_owner.busy = true;
    g_owner.thread = std::this_thread::get_id();
    return true;
}

void Release(void) {
    {
        std::lock_guard<std::mutex> hold(g_owner.lock);
        g_owner.busy = false;
    }
    // Waking one waiter is enough, as only one can take over; the mutex is already dropped, so
    // that thread need not block on it again.
    g_owner.released.notify_one();
}

// Runs no constructor: T must be a plain type for which all bytes zero is a valid start.
template <typename T>
T* HeapNew(SIZE_T count = 1) {
    void* block = JpegHeapAlloc(count * sizeof(T));
    if (block) std::memset(block, 0, count * sizeof(T));
    return static_cast<T*>(block);
}

// Table 0 serves Y, table 1 both Cb and Cr. On failure, whatever was allocated stays in g_jpeg for
// TearDown to free.
BOOL SetUpQuantisation(JPEG_CONTEXT* context) {
    g_jpeg.quantTables = static_cast<WORD(*)[64]>(JpegHeapAlloc(2 * 64 * sizeof(WORD)));
    g_jpeg.quantisers = HeapNew<JPEG_QUANTISER>(2);
    if (!g_jpeg.quantTables || !g_jpeg.quantisers) return FALSE;
    JpegScaleQuantTables(context->quality, g_jpeg.quantTables);
    for (int t = 0; t < 2; ++t) JpegPrepareQuantiser(g_jpeg.quantTables[t], &g_jpeg.quantisers[t]);
    return TRUE;
}

// Also copes with a half-built state, because JpegHeapFree ignores NULL. The image hangs off the
// context and so goes first; the final reset clears g_jpeg.context, by which handles are
// recognised.
void TearDown(void) {
    JpegOutputClose(&g_jpeg.output);
    if (g_jpeg.context) JpegHeapFree(g_jpeg.context->image);
    JpegHeapFree(g_jpeg.planes);
    JpegHeapFree(g_jpeg.samples);
    JpegHeapFree(g_jpeg.huffCodes);
    JpegHeapFree(g_jpeg.quantisers);
    JpegHeapFree(g_jpeg.quantTables);
    JpegHeapFree(g_jpeg.context);
    JpegHeapTearDown();
    g_jpeg = JPEG_STATE{};
}

// Checks the description against the buffer and fills the image state and
// the turned size. FALSE when the image cannot be read safely.
BOOL SetUpImage(JPEG_CONTEXT* context, const BYTE* source, const JPEG_IMAGEINFO* info) {
    if (!source || info->dwWidth == 0 || info->dwHeight == 0 || info->dwBytesPerPixel < 3)
        return FALSE;
    ULONGLONG pixelBytes =
        static_cast<ULONGLONG>(info->dwWidth) * info->dwHeight * info->dwBytesPerPixel;
    if (info->dwByteSize < pixelBytes) return FALSE;
    JPEG_IMAGESTATE* image = context->image;
    image->width = info->dwWidth;
    image->height = info->dwHeight;
    image->bytesPerPixel = info->dwBytesPerPixel;
    image->byteSize = info->dwByteSize;
    // What exceeds the bare pixels is shared evenly among the rows: 5 x 2 pixels of 3 bytes in a
    // 32-byte buffer leave 32 - 30 = 2 bytes, so 1 per row.
    image->padding = static_cast<DWORD>((info->dwByteSize - pixelBytes) / info->dwHeight);
    image->rotation = info->dwRotation;
    image->buffer = source;
    bool whole = info->dwRegionWidth == 0 || info->dwRegionHeight == 0;
    image->regionWidth = whole ? info->dwWidth : info->dwRegionWidth;
    image->regionHeight = whole ? info->dwHeight : info->dwRegionHeight;
    bool sideways = info->dwRotation == 90 || info->dwRotation == 270;
    if (!sideways && info->dwRotation != 0 && info->dwRotation != 180) return FALSE;
    image->regionX = sideways ? info->dwRegionY : info->dwRegionX;
    image->regionY = sideways ? info->dwRegionX : info->dwRegionY;
    // A quarter turn swaps the sides: a 100 x 50 region comes out 50 wide and 100 high.
    context->width = sideways ? image->regionHeight : image->regionWidth;
    context->height = sideways ? image->regionWidth : image->regionHeight;
    ULONGLONG turnedWidth = sideways ? image->height : image->width;
    ULONGLONG turnedHeight = sideways ? image->width : image->height;
    // The sums are formed in 64 bits, so a huge origin cannot wrap round and pass as inside the
    // image.
    return static_cast<ULONGLONG>(image->regionX) + context->width <= turnedWidth &&
           static_cast<ULONGLONG>(image->regionY) + context->height <= turnedHeight &&
           context->width <= kMaxDimension && context->height <= kMaxDimension;
}

// MCUs transformed before any is coded: the transforms of several blocks then
// overlap in the processor, undisturbed by the coder's branches.
constexpr DWORD kMcuBatch = 8;

// Block rows must come in order from 0, because pixels are loaded only when a new group of rows
// begins and the later block rows of that group reuse them.
BOOL EncodeBlockRow(const JPEG_CONTEXT* context, DWORD blockRow) {
    DWORD stride = g_jpeg.planeStride;
    DWORD firstRow = blockRow * 8;
    DWORD group = g_jpeg.groupRows;
    if (firstRow % group == 0) JpegLoadRows(context, firstRow);
    // The three component planes follow one another, each group * stride bytes long, so 'c'
    // selects a plane and 'rows' the line within it.
    const BYTE* rows = g_jpeg.planes + (firstRow % group) * stride;
    JPEG_QBLOCK blocks[kMcuBatch][3];
    for (DWORD x = 0; x < stride; x += 8 * kMcuBatch) {
        // The last batch may be short: a stride of 200 gives 25 MCUs, coded as 8, 8, 8 and 1.
        DWORD mcus = (stride - x) / 8 < kMcuBatch ? (stride - x) / 8 : kMcuBatch;
        for (DWORD m = 0; m < mcus; ++m)
            for (int c = 0; c < 3; ++c) {
                JPEG_QBLOCK* block = &blocks[m][c];
                block->nonzero = JpegTransformBlock(rows + c * group * stride + x + 8 * m, stride,
                                                    &g_jpeg.quantisers[c == 0 ? 0 : 1],
                                                    g_jpeg.samples, block->coefficients);
            }
        // The coder stores bytes without checking the end of the buffer, so room for the worst
        // case, 10128 bytes for 8 MCUs, must be there first.
        if (!JpegOutputReserve(&g_jpeg.output, mcus * kMcuWorstBytes)) return FALSE;
        if (!JpegEncodeMcus(blocks, mcus, g_jpeg.predictors, g_jpeg.huffCodes, &g_jpeg.bits,
                            &g_jpeg.output))
            return FALSE;
    }
    return TRUE;
}

BOOL EncodeScan(const JPEG_CONTEXT* context) {
    // Rounded up to whole blocks: a width of 197 gives 200.
    g_jpeg.planeStride = (context->width + 7) & ~7u;
    DWORD rotation = context->image->rotation;
    g_jpeg.groupRows = rotation == 90 || rotation == 270 ? kJpegGroupRows : kJpegStraightGroupRows;
    // Planes left by an earlier encode may have another size, so they are replaced.
    JpegHeapFree(g_jpeg.planes);
    g_jpeg.planes =
        static_cast<BYTE*>(JpegHeapAlloc(SIZE_T{3} * g_jpeg.groupRows * g_jpeg.planeStride));
    if (!g_jpeg.planes) return FALSE;
    // Every scan starts with no pending bits and DC predictors of 0, as a decoder assumes; values
    // left from the previous image would shift all its colours.
    g_jpeg.bits = JPEG_BITWRITER{};
    for (LONG& p : g_jpeg.predictors) p = 0;
    for (DWORD row = 0; row * 8 < context->height; ++row)
        if (!EncodeBlockRow(context, row)) return FALSE;
    // Covers the bits still held and the end marker, which must follow the flushed bits.
    if (!JpegOutputReserve(&g_jpeg.output, 16)) return FALSE;
    JpegFlushBits(&g_jpeg.bits, &g_jpeg.output);
    JpegWriteEoi();
    return TRUE;
}

}  // namespace

HJPEGENC JpegCreate(void) {
    // No Release on this path: the ownership belongs to the thread's earlier create.
    if (!Acquire()) return nullptr;
    if (JpegHeapSetUp()) {
        g_jpeg.context = HeapNew<JPEG_CONTEXT>();
        if (g_jpeg.context) {
            g_jpeg.context->quality = kQuality;
            g_jpeg.context->restartInterval = 0;
            g_jpeg.context->image = HeapNew<JPEG_IMAGESTATE>();
        }
        // Zeroed entries matter: the coder takes a packed code of 0 as a missing symbol and fails.
        g_jpeg.huffCodes = HeapNew<JPEG_HUFFCODES>(JPEG_HUFFTABLES);
        g_jpeg.samples = static_cast<double(*)[8]>(JpegHeapAlloc(64 * sizeof(double)));
        if (g_jpeg.context && g_jpeg.context->image && g_jpeg.huffCodes && g_jpeg.samples &&
            SetUpQuantisation(g_jpeg.context))
            return g_jpeg.context;
    }
    TearDown();
    Release();
    return nullptr;
}

DWORD JpegEncode(HJPEGENC context, const BYTE* source, const JPEG_IMAGEINFO* image) {
    if (!context || context != g_jpeg.context || !image) return 0;
    // Output of the previous encode is dropped here, fetched or not, even if the new image is then
    // rejected.
    JpegOutputClose(&g_jpeg.output);
    if (!SetUpImage(context, source, image)) return 0;
    // Starts with one byte per pixel but at least 1024: 20 x 20 pixels would give only 400.
    // Further room is requested batch by batch.
    ULONGLONG capacity = static_cast<ULONGLONG>(context->width) * context->height;
    if (!JpegOutputOpen(&g_jpeg.output, capacity < kMinOutput ? kMinOutput : capacity)) return 0;
    if (!JpegWriteHeaders() || !EncodeScan(context)) {
        JpegOutputClose(&g_jpeg.output);
        return 0;
    }
    // The length must be taken before 'pos' goes back to the start, where it changes from write
    // position to read position.
    auto produced = static_cast<DWORD>(g_jpeg.output.pos - g_jpeg.output.start);
    g_jpeg.output.end = g_jpeg.output.pos;  // what is left to fetch
    g_jpeg.output.pos = g_jpeg.output.start;
    return produced;
}

DWORD JpegFetch(HJPEGENC context, BYTE* destination, DWORD capacity, DWORD* count) {
    if (!count) return 0;
    *count = 0;
    if (!context || context != g_jpeg.context || !g_jpeg.output.start || !destination) return 0;
    // Each call moves 'pos' on: 10000 bytes fetched with a capacity of 4096 arrive as 4096, 4096
    // and 1808, then 0.
    auto remaining = static_cast<SIZE_T>(g_jpeg.output.end - g_jpeg.output.pos);
    DWORD n = remaining < capacity ? static_cast<DWORD>(remaining) : capacity;
    std::memcpy(destination, g_jpeg.output.pos, n);
    g_jpeg.output.pos += n;
    *count = n;
    return 0;
}

void JpegDestroy(HJPEGENC context) {
    if (!context || context != g_jpeg.context) return;
    // The state must be gone before the release, since a waiting thread may start filling g_jpeg
    // at once.
    TearDown();
    Release();
}
