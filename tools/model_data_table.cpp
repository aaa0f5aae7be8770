// The model data of the family's twelve models, one row per model. Every
// value here is invented for this driver (no printer's measured figures):
// memory keys hold each model's memory sizes and its minimum; the store
// limits grow with memory and leave an image strip room for rows of 14,000
// pixels. Halftoning: the data file's switch is clear on every model, so
// that the print-time settings of monochrome printing at image quality 1
// (image correction 1) ask for the driver's ordered dither, and the
// function flag 0x200 turns it off; per resolution class, a tone table of
// the class's gamma (rising from 0 to 255, the same for every plane) and an
// ordered dither matrix of the colour planes (powers of two, at most 32
// columns and 128 bytes a pattern); the grey plane's matrix is 32 by 32 in
// every class. Each matrix's patterns nest: level L lights the cells of
// L - 1 and more, level 0 none and level 255 all.
#include "model_data.h"

namespace tqtools {
namespace {

// Tag-flag words of the families (invented).
constexpr DWORD kTagsCommon = MDT_PAGE_C | MDT_JOB_W | MDT_PAGE_O | MDT_PAGE_D | MDT_JOB_S |
                              MDT_PAPER_FORM | MDT_DIRECT_SCANLINES | MDT_TINY_POLYGONS |
                              MDT_MERGE_STRIPS;
constexpr DWORD kTagsC = kTagsCommon | MDT_JOB_M | MDT_PRINT_LOG;
constexpr DWORD kTagsB = kTagsCommon | MDT_JOB_M | MDT_TURN_THIN_STRIPS;
constexpr DWORD kTagsA = kTagsCommon;
constexpr DWORD kTagsK = kTagsC | MDT_PART_T | MDT_JOB_USER_BLOCK | MDT_IMAGE_TO_FILL |
                         MDT_GREY_MAPS | MDT_JOB_P | MDT_JOB_U;
constexpr DWORD kTagsP = kTagsC | MDT_IMAGE_F000 | MDT_HALFTONE_GREY24 | MDT_PAGE_SOURCE_FLAG;

// Feature words (invented).
constexpr DWORD kFeatCommon = MDX_WIDE_LINES | MDX_FILL_MODES | MDX_HOOK_TEXT;
constexpr DWORD kFeatC = kFeatCommon | MDX_BEZIERS;
constexpr DWORD kFeatK = kFeatC | MDX_NO_JOURNAL | MDX_BIT28 | MDX_BIT5 | MDX_BIT7;
constexpr DWORD kFeat2Common = MDY_TRUE_GREY | MDY_ORIENT_IS_PAPER | MDY_FEED_MARKS_PAGE;
constexpr DWORD kFeat2K = kFeat2Common | MDY_DUPLEX_FOLLOWS_PAPER | MDY_PLANAR_IMAGES |
                          MDY_BLOCK_IMAGES | MDY_RESET_RESTART;

// Store bytes per KB of memory (invented).
constexpr StoreScale kScaleSmall = {6, 24, 4, 24};
constexpr StoreScale kScaleMid = {8, 32, 4, 32};
constexpr StoreScale kScaleLarge = {10, 40, 8, 48};

}  // namespace

// clang-format off
const ModelDataRow kModelDataRows[MODEL_COUNT] = {
    {.model = MODEL_C10,
     .memoryKB = {32768, 49152, 65536, 98304},                   // invented; minimum 32768
     .scale = kScaleMid,                                         // invented
     .tagFlags = kTagsC,                                         // invented
     .features = kFeatC,                                         // invented
     .features2 = kFeat2Common,                                  // invented
     .maxPathPoints = 4000, .bandSize = 256, .deviceFonts = 4,   // invented
     .jobWord = 0x11, .modelWord = 0x4310,                       // invented
     .sourceProfile = u"zsrgb.icm", .destPrefix = u"zc10",       // invented
     .toneGamma = {100, 105, 110},                               // invented
     .dither = {{8, 8}, {16, 16}, {16, 16}},                     // invented
     .bold = {1, 10, 24, 1, 2, 3}, .logVersion = 1},             // invented
    {.model = MODEL_C20,
     .memoryKB = {32768, 65536, 98304, 131072},                  // invented; minimum 32768
     .scale = kScaleMid,                                         // invented
     .tagFlags = kTagsC,                                         // invented
     .features = kFeatC | MDX_BIT5,                              // invented
     .features2 = kFeat2Common,                                  // invented
     .maxPathPoints = 4000, .bandSize = 256, .deviceFonts = 4,   // invented
     .jobWord = 0x12, .modelWord = 0x4320,                       // invented
     .sourceProfile = u"zsrgb.icm", .destPrefix = u"zc20",       // invented
     .toneGamma = {100, 100, 105},                               // invented
     .dither = {{16, 16}, {16, 16}, {32, 32}},                   // invented
     .bold = {1, 10, 24, 1, 2, 3}, .logVersion = 1},             // invented
    {.model = MODEL_C20D,
     .memoryKB = {65536, 98304, 131072},                         // invented; minimum 65536
     .scale = kScaleMid,                                         // invented
     .tagFlags = kTagsC | MDT_PAGE_SOURCE_FLAG,                  // invented
     .features = kFeatC,                                         // invented
     .features2 = kFeat2Common | MDY_DUPLEX_FOLLOWS_PAPER,       // invented
     .maxPathPoints = 6000, .bandSize = 384, .deviceFonts = 4,   // invented
     .jobWord = 0x13, .modelWord = 0x4321,                       // invented
     .sourceProfile = u"zsrgb.icm", .destPrefix = u"zc2d",       // invented
     .toneGamma = {100, 100, 105},                               // invented
     .dither = {{16, 16}, {16, 16}, {32, 32}},                   // invented
     .bold = {1, 10, 24, 1, 2, 3}, .logVersion = 2},             // invented
    {.model = MODEL_B10,
     .memoryKB = {32768, 65536},                                 // invented; minimum 32768
     .scale = kScaleMid,                                         // invented
     .tagFlags = kTagsB,                                         // invented
     .features = kFeatCommon,                                    // invented
     .features2 = kFeat2Common,                                  // invented
     .maxPathPoints = 2000, .bandSize = 128, .deviceFonts = 2,   // invented
     .jobWord = 0x21, .modelWord = 0x4210,                       // invented
     .sourceProfile = u"zsrgb.icm", .destPrefix = u"zb10",       // invented
     .toneGamma = {110, 115, 120},                               // invented
     .dither = {{8, 8}, {8, 16}, {16, 8}},                       // invented
     .bold = {0, 12, 24, 1, 1, 2}, .logVersion = 0},             // invented
    {.model = MODEL_B20,
     .memoryKB = {32768, 65536, 98304},                          // invented; minimum 32768
     .scale = kScaleMid,                                         // invented
     .tagFlags = kTagsB,                                         // invented
     .features = kFeatC,                                         // invented
     .features2 = kFeat2Common,                                  // invented
     .maxPathPoints = 2000, .bandSize = 192, .deviceFonts = 2,   // invented
     .jobWord = 0x22, .modelWord = 0x4220,                       // invented
     .sourceProfile = u"zsrgb.icm", .destPrefix = u"zb20",       // invented
     .toneGamma = {105, 110, 115},                               // invented
     .dither = {{8, 8}, {16, 16}, {16, 64}},                     // invented
     .bold = {0, 12, 24, 1, 1, 2}, .logVersion = 0},             // invented
    {.model = MODEL_A10,
     .memoryKB = {16384, 32768, 49152},                          // invented; minimum 16384
     .scale = kScaleSmall,                                       // invented
     .tagFlags = kTagsA,                                         // invented
     .features = kFeatCommon,                                    // invented
     .features2 = MDY_TRUE_GREY,                                 // invented
     .maxPathPoints = 1000, .bandSize = 128, .deviceFonts = 0,   // invented
     .jobWord = 0x31, .modelWord = 0x4110,                       // invented
     .sourceProfile = u"zsrgb.icm", .destPrefix = u"za10",       // invented
     .toneGamma = {120, 120, 125},                               // invented
     .dither = {{4, 4}, {8, 8}, {8, 8}},                         // invented
     .bold = {0, 14, 28, 1, 1, 1}, .logVersion = 0},             // invented
    {.model = MODEL_A20,
     .memoryKB = {32768, 49152, 65536},                          // invented; minimum 32768
     .scale = kScaleSmall,                                       // invented
     .tagFlags = kTagsA | MDT_PRINT_LOG,                         // invented
     .features = kFeatCommon,                                    // invented
     .features2 = MDY_TRUE_GREY | MDY_ORIENT_IS_PAPER,           // invented
     .maxPathPoints = 1500, .bandSize = 128, .deviceFonts = 1,   // invented
     .jobWord = 0x32, .modelWord = 0x4120,                       // invented
     .sourceProfile = u"zsrgb.icm", .destPrefix = u"za20",       // invented
     .toneGamma = {115, 120, 120},                               // invented
     .dither = {{8, 8}, {8, 128}, {8, 8}},                       // invented
     .bold = {0, 14, 28, 1, 1, 1}, .logVersion = 1},             // invented
    {.model = MODEL_A30,
     .memoryKB = {32768, 65536, 98304, 131072},                  // invented; minimum 32768
     .scale = kScaleSmall,                                       // invented
     .tagFlags = kTagsA | MDT_PRINT_LOG | MDT_JOB_M,             // invented
     .features = kFeatC,                                         // invented
     .features2 = kFeat2Common,                                  // invented
     .maxPathPoints = 3000, .bandSize = 256, .deviceFonts = 3,   // invented
     .jobWord = 0x33, .modelWord = 0x4130,                       // invented
     .sourceProfile = u"zsrgb.icm", .destPrefix = u"za30",       // invented
     .toneGamma = {110, 110, 115},                               // invented
     .dither = {{8, 8}, {16, 16}, {32, 16}},                     // invented
     .bold = {1, 12, 26, 1, 2, 2}, .logVersion = 1},             // invented
    {.model = MODEL_K10,
     .memoryKB = {32768, 49152, 65536, 81920, 98304},            // the model record's sizes; minimum 98304
     .scale = kScaleLarge,                                       // invented
     .tagFlags = kTagsK,                                         // invented
     .features = kFeatK,                                         // invented
     .features2 = kFeat2K,                                       // invented
     .maxPathPoints = 4096, .bandSize = 512, .deviceFonts = 4,   // invented
     .jobWord = 0x41, .modelWord = 0x4B0A,                       // invented
     .sourceProfile = u"zsrgbk.icm", .destPrefix = u"zk10",      // invented
     .toneGamma = {100, 100, 100},                               // invented
     .dither = {{8, 8}, {16, 16}, {16, 16}},                     // invented
     .bold = {1, 12, 24, 1, 2, 3}, .logVersion = 1},             // invented
    {.model = MODEL_K20,
     .memoryKB = {98304, 131072, 196608},                        // invented; minimum 98304
     .scale = kScaleLarge,                                       // invented
     .tagFlags = kTagsK,                                         // invented
     .features = kFeatK,                                         // invented
     .features2 = kFeat2K,                                       // invented
     .maxPathPoints = 8000, .bandSize = 512, .deviceFonts = 6,   // invented; the driver offers at most 4
     .jobWord = 0x42, .modelWord = 0x4B14,                       // invented
     .sourceProfile = u"zsrgbk.icm", .destPrefix = u"zk20",      // invented
     .toneGamma = {100, 95, 100},                                // invented
     .dither = {{16, 16}, {32, 32}, {32, 32}},                   // invented
     .bold = {1, 12, 24, 1, 2, 3}, .logVersion = 2},             // invented
    {.model = MODEL_P90,
     .memoryKB = {65536, 98304, 131072},                         // the model's memory choices
     .scale = kScaleLarge,                                       // invented
     .tagFlags = kTagsP,                                         // invented
     .features = kFeatC,                                         // invented
     .features2 = kFeat2Common | MDY_GREY_PALETTES,              // invented
     .maxPathPoints = 8000, .bandSize = 1024, .deviceFonts = 0,  // invented
     .jobWord = 0x51, .modelWord = 0x505A,                       // invented
     .sourceProfile = u"zsrgbp.icm", .destPrefix = u"zp90",      // invented
     .toneGamma = {90, 95, 100},                                 // invented
     .dither = {{32, 32}, {32, 32}, {32, 16}},                   // invented
     .bold = {2, 8, 20, 2, 3, 4}, .logVersion = 2},              // invented
    {.model = MODEL_K30,
     .memoryKB = {131072, 196608, 262144},                       // invented; minimum 131072
     .scale = kScaleLarge,                                       // invented
     .tagFlags = kTagsK | MDT_HALFTONE_GREY24,                   // invented
     .features = kFeatK,                                         // invented
     .features2 = kFeat2K | MDY_GREY_PALETTES,                   // invented
     .maxPathPoints = 8000, .bandSize = 512, .deviceFonts = 4,   // invented
     .jobWord = 0x43, .modelWord = 0x4B1E,                       // invented
     .sourceProfile = u"zsrgbk.icm", .destPrefix = u"zk30",      // invented
     .toneGamma = {100, 100, 95},                                // invented
     .dither = {{16, 16}, {32, 32}, {32, 32}},                   // invented
     .bold = {1, 12, 24, 1, 2, 3}, .logVersion = 2},             // invented
};
// clang-format on

}  // namespace tqtools
