// The driver's settings record: the public DEVMODEW followed by the private
// part. It is a persisted format (spooler, settings files, the graphics
// driver's device record), so every field sits at a fixed offset from the
// start of the record, little-endian, and reserved bytes stay in place.
#pragma once

#include <windows.h>

#include <bit>
#include <cstddef>

// The record is copied byte for byte into files and between modules; its
// integers are little-endian, which the host must match.
static_assert(std::endian::native == std::endian::little, "settings record is little-endian");

// Identification of a record of this driver.
#define DRVDM_SPECVERSION 0x0401
// DmIsDriverDevMode compares this and the specification version for equality, not as a minimum, so
// raising either number makes the records already stored by the spooler or in settings files fail
// the check.
#define DRVDM_DRIVERVERSION 0x0400
// The size of the Unicode DEVMODEW with all its trailing fields. The check wants dmSize to be
// exactly this, so a record built on the shorter ANSI structure or on an older public part is
// refused before its private fields are looked at.
#define DRVDM_PUBLICSIZE 220
// Must equal sizeof(PRIVDEVMODE), which an assert below enforces. A dmDriverExtra of 0, as in a
// public-only record, fails the comparison in DmIsDriverDevMode.
#define DRVDM_EXTRASIZE 2596
// The sum of the two parts, 220 + 2596 = 2816. It is written out as a number, so a change to
// either part has to be carried here too or the size asserts stop the build.
#define DRVDM_SIZE 2816
// Expected in both pdMark1 and pdMark2; a private part filled with zeros is therefore not taken
// for a record of this driver.
#define DRVDM_MARK 1

// dmFields of the default record.
#define DRVDM_DEFAULTFIELDS                                                                      \
    (DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_DEFAULTSOURCE | DM_PRINTQUALITY | DM_COLOR | \
     DM_YRESOLUTION | DM_COLLATE | DM_ICMMETHOD | DM_ICMINTENT | DM_MEDIATYPE | DM_DITHERTYPE)
// Pins the mask to its stored value. The low word 0xAF03 is orientation and paper size (0x0003),
// copies to colour (0x0F00), Y resolution (0x2000) and collate (0x8000); the high word 0x0780 is
// the two ICM fields, media type and dither type. DM_DUPLEX (0x1000), DM_PAPERLENGTH and
// DM_PAPERWIDTH are not in it.
static_assert(DRVDM_DEFAULTFIELDS == 0x0780AF03);

// dmDefaultSource.
#define DRVSRC_AUTO 7
// Sources from here on lie above DMBIN_USER (256), the range Windows leaves to drivers. In
// hexadecimal they are 0x101 for tray 1, 0x111 to 0x114 for the option trays and 0x121 for the
// bypass, so option tray n is 272 + n: option tray 3 gives 275.
#define DRVSRC_TRAY1 257
#define DRVSRC_OPTTRAY1 273
#define DRVSRC_OPTTRAY2 274
#define DRVSRC_OPTTRAY3 275
#define DRVSRC_OPTTRAY4 276
#define DRVSRC_BYPASS 289

// pdMediaType and the tray media; plain paper is the only medium for duplex.
#define DRVMEDIA_PLAIN 1

// Paper codes above the DMPAPER_ numbers: 256 is the user-defined size, the
// rest are the driver's own papers.
#define DRVPAPER_USER 256
// These codes do not fit in a byte, which is why the tray paper tables hold WORDs and the paper
// fields SHORTs.
#define DRVPAPER_12X18 257
#define DRVPAPER_518 518
#define DRVPAPER_666 666
#define DRVPAPER_13X19 667
#define DRVPAPER_668 668
#define DRVPAPER_669 669
#define DRVPAPER_670 670
#define DRVPAPER_671 671
#define DRVPAPER_8_25X13 680
#define DRVPAPER_8X13 681
#define DRVPAPER_692 692
#define DRVPAPER_693 693
// The exception in this group: 88 lies inside the standard range and is the number wingdi.h names
// DMPAPER_B6_JIS, so it means the JIS sheet and not the slightly smaller ISO B6.
#define DMPAPER_B6 88

// pdSurfaceFormat: low byte bits per pixel, high byte planes.
#define DRVSURF_COLOR24 0x0308
// One bit in one plane, against 8 bits in each of 3 planes for 0x0308, which makes 24 bits per
// pixel. DmIsDriverDevMode accepts just these two values, so a new format has to be added there as
// well.
#define DRVSURF_MONO1 0x0101

// pdSortStack.
#define DRVSORT_ON 0x80
// The switch and the choice share one byte: 0x81 is sort with the switch on, 0x01 is sort chosen
// with the switch off. Test the bits with a mask, since comparing the whole byte with DRVSORT_SORT
// misses 0x81.
#define DRVSORT_SORT 0x01
#define DRVSORT_STACK 0x02

// pdDuplexFlags.
#define DRVDUP_ON 0x01
// Modifiers kept beside the switch in bit 0, so 0x03 is duplex on with the back rotated. Clearing
// only DRVDUP_ON keeps the modifiers, while writing 0 to the byte loses them. Bit 0x04 has no name
// here.
#define DRVDUP_ROTATEBACK 0x02
#define DRVDUP_SKIPEVEN 0x08
#define DRVDUP_SKIPODD 0x10

// pdPaperBits.
#define DRVPB_VARIANTMASK 0x03
// Apply this mask before comparing with DRVPB_NORMAL or DRVPB_ALTERNATE, because the upper bits of
// the byte are independent flags: 0x42 & 0x03 gives 2, the alternate variant, with
// DRVPB_USEROUTPUT also set.
#define DRVPB_NORMAL 0x01
#define DRVPB_ALTERNATE 0x02
#define DRVPB_OPTION 0x20
#define DRVPB_USEROUTPUT 0x40
#define DRVPB_POSTCARD 0x80

// pdOverlayMode, pdOverlaySide, pdOverlayPages / pdWatermarkPages.
#define DRVOVL_PRINT 1
// The mode, side and page constants reuse the same small numbers (DRVOVL_RECORD, DRVOVL_BACK and
// DRVPAGES_RANGE are all 2), so the compiler cannot notice one used with the wrong field.
#define DRVOVL_RECORD 2
#define DRVOVL_FRONT 1
#define DRVOVL_BACK 2
#define DRVPAGES_ALL 1
// Numbered choices rather than bits: DRVPAGES_FIRST is 3, which has the bits of both other values,
// so compare for equality and do not mask.
#define DRVPAGES_RANGE 2
#define DRVPAGES_FIRST 3

// pdScaleMode.
#define DRVSCALE_FIT 1
#define DRVSCALE_ZOOM 2

// pdBookletFlags.
#define DRVBOOK_ON 0x01
// Kept in the top bit, apart from DRVBOOK_ON, so a byte of 0x80 is non-zero although the booklet
// switch is off; test DRVBOOK_ON itself.
#define DRVBOOK_CHECKBOX 0x80

// pdTrayField and pdTrayFeed: three words, one per kind of tray.
#define DRVTRAY_BASE 0     // bit 0 tray 1
// These three names are array indexes, whereas the tray names below them are bit masks for the
// word so selected: pdTrayField[DRVTRAY_OPTION] & DRVTRAY_OPTTRAY(2) looks at bit 1 of the second
// word.
#define DRVTRAY_OPTION 1   // bits 0 to 3 option trays 1 to 4
#define DRVTRAY_SPECIAL 2  // bit 0 bypass tray
#define DRVTRAY_TRAY1 0x0001
// Takes tray numbers from 1 to 4: n = 1 gives 0x0001 and n = 4 gives 0x0008. A zero-based number
// must not be passed, since n = 0 would shift by -1, which C++ leaves undefined.
#define DRVTRAY_OPTTRAY(n) (1u << ((n)-1))
// The same value as DRVTRAY_TRAY1; only the word it is used with, DRVTRAY_SPECIAL instead of
// DRVTRAY_BASE, tells the bypass from tray 1.
#define DRVTRAY_BYPASS 0x0001

// pdSourceOption, pdOutputOption.
#define DRVSRCOPT_DUPLEX 0x0001
#define DRVOUTOPT_FINISHER1 0x0020
// The two finisher names are separate bits, so a test for either one needs the mask 0x00A0.
#define DRVOUTOPT_FINISHER2 0x0080
#define DRVOUTOPT_OUTPUTFUNC 0x0200

// pdFinisherWord on models without an optional finisher.
#define DRVFINISHER_NONE 0x00010001

// pdFunctionFlags.
#define DRVFUNC_ALLOW300DPI 0x01000000
#define DRVFUNC_K30REVERSEDUPLEX 0x10000000

// pdUnitFlags (and MODELREC.mrUnitFlags).
#define DRVUNIT_INCH 0x01
// The seven unit bits must stay within 0xFF because pdUnitFlags is a single byte; a bit of 0x100
// or above would be cut off when stored. The value 0x10 has no name here.
#define DRVUNIT_LETTER 0x02
#define DRVUNIT_GUTTERINCH 0x04
#define DRVUNIT_POSTERINCH 0x08
#define DRVUNIT_WATERMARKINCH 0x20
#define DRVUNIT_DUPLEXINCH 0x40
#define DRVUNIT_USERSIZEINCH 0x80

// pdModelCode: four characters, compared as one little-endian 32-bit value.
#define DRVMODEL_CODE(a, b, c, d)                                            \
    ((DWORD)(BYTE)(a) | ((DWORD)(BYTE)(b) << 8) | ((DWORD)(BYTE)(c) << 16) | \
     ((DWORD)(BYTE)(d) << 24))
// The first character goes to the lowest byte, so 'o', 'l', 'a', 'c' (6F 6C 61 63) becomes
// 0x63616C6F and the letters stand in reading order in the stored record. The BYTE casts in the
// macro stop sign extension, and the DWORD casts keep the shift by 24 unsigned. A new code must
// also join kModelCodes, or DmIsDriverDevMode rejects its records.
#define DRVCODE_C10 DRVMODEL_CODE('o', 'l', 'a', 'c')
#define DRVCODE_C20 DRVMODEL_CODE('u', 'l', 'a', 'c')
#define DRVCODE_C20D DRVMODEL_CODE('n', 'l', 'a', 'c')
#define DRVCODE_A10 DRVMODEL_CODE('a', 'g', 'i', 't')
#define DRVCODE_A20 DRVMODEL_CODE('u', 'g', 'i', 't')
#define DRVCODE_B10 DRVMODEL_CODE('a', 'x', 'u', 'w')
#define DRVCODE_K10 DRVMODEL_CODE('t', 's', 'e', 'k')
#define DRVCODE_K20 DRVMODEL_CODE('u', 's', 'e', 'k')
#define DRVCODE_P90 DRVMODEL_CODE('a', 'z', 'y', 'l')
// Guards the byte order of the macro with one code from each of three name groups; a reversed
// order would compile but match no stored record.
static_assert(DRVCODE_C10 == 0x63616C6F && DRVCODE_K10 == 0x6B657374 && DRVCODE_P90 == 0x6C797A61);

// The private part. Comments give each field's offset from the start of the
// whole record.
typedef struct _PRIVDEVMODE {
    DWORD pdIcmSelect;             // 220: pdIcmMethod while the ICM box is on, else 3
    BYTE pdReserved224[4];         // 224
    DWORD pdMediaType;             // 228
    DWORD pdReserved232;           // 232
    BYTE pdReserved236[12];        // 236
    // Read by DmIsDriverDevMode only after the public size fields have matched, since this byte
    // lies beyond the end of a public-only record.
    BYTE pdMark1;                  // 248: 1
    BYTE pdMark2;                  // 249: 1
    // Carries a meaning despite its name, so it must not be treated as free space or used for
    // scratch values.
    WORD pdReserved250;            // 250: non-zero hides the device fonts
    // Length comes before width here and in the output, target, paper, poster and booklet groups,
    // the reverse of the usual width and height order; pdWatermarkWidth and pdWatermarkHeight go
    // the other way. The Px fields are signed 16-bit as well, so they stop at 32767, which at 600
    // dpi would be about 54.6 inches.
    SHORT pdPageLength;            // 252
    SHORT pdPageWidth;             // 254
    SHORT pdPageLengthPx;          // 256
    SHORT pdPageWidthPx;           // 258
    SHORT pdOutputPaper;           // 260
    SHORT pdOutputLength;          // 262
    SHORT pdOutputWidth;           // 264
    SHORT pdOutputLengthPx;        // 266
    SHORT pdOutputWidthPx;         // 268
    SHORT pdTargetLengthPx;        // 270
    SHORT pdTargetWidthPx;         // 272
    BYTE pdReserved274[2];         // 274
    // Not zero on models without an optional finisher: they hold DRVFINISHER_NONE, 0x00010001, so
    // a plain non-zero test does not show that a finisher is there.
    DWORD pdFinisherWord;          // 276
    BYTE pdSortStack;              // 280
    BYTE pdReverseOrder;           // 281
    BYTE pdOutputUnitOff;          // 282
    BYTE pdFinishOn;               // 283
    BYTE pdFinishKind;             // 284
    BYTE pdFinishPosition;         // 285
    BYTE pdFinishExtra;            // 286
    BYTE pdReserved287;            // 287
    BYTE pdReserved288;            // 288
    BYTE pdReserved289;            // 289
    BYTE pdReserved290;            // 290
    BYTE pdReserved291;            // 291
    BYTE pdNupOn;                  // 292
    BYTE pdNupStyle;               // 293
    SHORT pdNupPaper;              // 294
    BYTE pdNupColumns;             // 296
    BYTE pdNupRows;                // 297
    BYTE pdNupLayout;              // 298
    BYTE pdNupOrder;               // 299
    DWORD pdNupBorder;             // 300
    BYTE pdNupFlag1;               // 304
    BYTE pdNupFlag2;               // 305
    BYTE pdReserved306[2];         // 306
    BYTE pdScaleOn;                // 308
    BYTE pdScaleMode;              // 309
    SHORT pdScalePaper;            // 310
    SHORT pdScalePercent;          // 312
    BYTE pdReserved314[2];         // 314
    BYTE pdOverlayOn;              // 316
    BYTE pdOverlayMode;            // 317
    BYTE pdOverlaySide;            // 318
    BYTE pdOverlay319;             // 319
    BYTE pdOverlayPages;           // 320
    BYTE pdOverlayOnce;            // 321
    // Signed, unlike pdWatermarkFirst and pdWatermarkLast, which are WORDs. The bytes of 40000
    // (0x9C40) read as -25536 here, so page numbers above 32767 cannot be moved between the two
    // ranges unchanged.
    SHORT pdOverlayFirst;          // 322
    SHORT pdOverlayLast;           // 324
    BYTE pdReserved326[2];         // 326
    BYTE pdDuplexFlags;            // 328
    BYTE pdDuplexOption;           // 329
    BYTE pdBindMargin1;            // 330
    BYTE pdBindMargin2;            // 331
    BYTE pdBindEdge;               // 332
    BYTE pdDuplexExtra;            // 333
    BYTE pdTrayMismatch;           // 334
    BYTE pdReserved335;            // 335
    // DmSetWatermarkLookDefaults leaves this switch alone, so putting the look back to its
    // defaults does not turn the watermark on or off.
    BYTE pdWatermarkOn;            // 336
    BYTE pdWatermarkIndex;         // 337
    BYTE pdWatermarkReserved;      // 338
    BYTE pdWatermarkPages;         // 339
    WORD pdWatermarkFirst;         // 340
    WORD pdWatermarkLast;          // 342
    SHORT pdWatermarkAngle;        // 344
    WORD pdWatermarkFont;          // 346
    WORD pdWatermarkStyle;         // 348
    WORD pdWatermarkSize;          // 350
    DWORD pdWatermarkRgb;          // 352
    BYTE pdWatermarkColor;         // 356
    BYTE pdWatermarkDensity;       // 357
    BYTE pdWatermarkTile;          // 358
    BYTE pdWatermarkFrame;         // 359
    SHORT pdWatermarkX;            // 360
    SHORT pdWatermarkY;            // 362
    SHORT pdWatermarkXPx;          // 364
    SHORT pdWatermarkYPx;          // 366
    // The tile gaps are the other watermark fields that DmSetWatermarkLookDefaults does not touch;
    // a caller wanting them reset has to do it separately.
    SHORT pdWatermarkGapX;         // 368
    SHORT pdWatermarkGapY;         // 370
    SHORT pdWatermarkWidth;        // 372
    SHORT pdWatermarkHeight;       // 374
    BYTE pdWatermarkPosition;      // 376
    BYTE pdReserved377[3];         // 377
    BYTE pdQualityMode;            // 380
    BYTE pdImageQuality;           // 381
    BYTE pdSaveToner;              // 382
    BYTE pdDitherAlt;              // 383
    BYTE pdSmoothing;              // 384
    BYTE pdTrueTypeMode;           // 385
    BYTE pdReserved386[2];         // 386
    DWORD pdColorMatchSystem;      // 388
    DWORD pdColorMatchMode;        // 392
    DWORD pdColorMatchText;        // 396
    DWORD pdColorMatchGraphic;     // 400
    DWORD pdColorMatchImage;       // 404
    DWORD pdColorDither;           // 408
    BYTE pdColorBits;              // 412
    BYTE pdTrueGray;               // 413
    BYTE pdBrightness;             // 414
    BYTE pdContrast;               // 415
    BYTE pdSaturation;             // 416
    BYTE pdRedLevel;               // 417
    BYTE pdGreenLevel;             // 418
    BYTE pdBlueLevel;              // 419
    DWORD pdMonoDither;            // 420
    BYTE pdMonoBits;               // 424
    BYTE pdMonoBrightness;         // 425
    BYTE pdMonoContrast;           // 426
    BYTE pdReserved427;            // 427
    // Indexed with DRVTRAY_BASE, DRVTRAY_OPTION and DRVTRAY_SPECIAL, as is pdTrayFeed; the tray
    // paper and media tables below follow the same order of kinds but as separate arrays.
    WORD pdTrayField[3];           // 428
    WORD pdTrayFeed[3];            // 434
    // Sixteen entries for each kind of tray, as many as a tray word has bits. The length is part
    // of the stored format, although the constants above name only one base tray, four option
    // trays and one bypass.
    WORD pdBaseTrayPaper[16];      // 440
    WORD pdOptionTrayPaper[16];    // 472
    WORD pdSpecialTrayPaper[16];   // 504
    DWORD pdBaseTrayMedia[16];     // 536
    DWORD pdOptionTrayMedia[16];   // 600
    DWORD pdSpecialTrayMedia[16];  // 664
    DWORD pdSourceOption;          // 728
    DWORD pdOutputOption;          // 732
    DWORD pdTotalMemory;           // 736
    SHORT pdPageAngle;             // 740
    BYTE pdFeedCode;               // 742
    BYTE pdReserved743;            // 743
    SHORT pdPaperLengthPx;         // 744
    SHORT pdPaperWidthPx;          // 746
    SHORT pdPrintTop;              // 748
    SHORT pdPrintLeft;             // 750
    SHORT pdEdgeMargin1;           // 752
    SHORT pdEdgeMargin2;           // 754
    // The last field DmIsDriverDevMode looks at. Zero is not a valid format, so a record whose
    // private part is only partly filled in fails there even with correct marks and model code.
    WORD pdSurfaceFormat;          // 756
    BYTE pdBanding;                // 758
    BYTE pdColorPlanes;            // 759
    BYTE pdPaperBits;              // 760
    BYTE pdEtcOption1;             // 761
    BYTE pdImageCorrect;           // 762
    BYTE pdEtcOption2;             // 763
    BYTE pdEtcOption3;             // 764
    BYTE pdRotate180;              // 765
    BYTE pdRotateOption1;          // 766
    BYTE pdRotateOption2;          // 767
    BYTE pdPosterMode;             // 768
    BYTE pdPosterFeedCode;         // 769
    SHORT pdPosterAngle;           // 770
    BYTE pdReserved772[4];         // 772
    SHORT pdPosterOrientation;     // 776
    SHORT pdPosterSrcPaper;        // 778
    SHORT pdPosterSrcLength;       // 780
    SHORT pdPosterSrcWidth;        // 782
    SHORT pdPosterSrcLengthPx;     // 784
    SHORT pdPosterSrcWidthPx;      // 786
    SHORT pdPosterPaper;           // 788
    SHORT pdPosterLength;          // 790
    SHORT pdPosterWidth;           // 792
    SHORT pdPosterLengthPx;        // 794
    SHORT pdPosterWidthPx;         // 796
    BYTE pdReserved798[2];         // 798
    SHORT pdPosterOverlapX;        // 800
    SHORT pdPosterOverlapY;        // 802
    BYTE pdPosterOption;           // 804
    BYTE pdReserved805[11];        // 805
    BYTE pdStampUserOn;            // 816
    BYTE pdStampDateOn;            // 817
    BYTE pdStampPosition;          // 818
    BYTE pdReserved819;            // 819
    // Room for 31 characters and the terminating null, the length to which DmReadStampTexts cuts
    // its texts. The same holds for pdStampDateText.
    WCHAR pdStampUserText[32];     // 820
    WCHAR pdStampDateText[32];     // 884
    BYTE pdReserved948[16];        // 948
    BYTE pdBookletFlags;           // 964
    BYTE pdBookletType;            // 965
    BYTE pdBookletBinding;         // 966
    BYTE pdBookletEarlyStop;       // 967
    SHORT pdBookletPaper;          // 968
    SHORT pdBookletLength;         // 970
    SHORT pdBookletWidth;          // 972
    SHORT pdBookletLengthPx;       // 974
    SHORT pdBookletWidthPx;        // 976
    BYTE pdBookletGutterOn;        // 978
    BYTE pdBookletGutter;          // 979
    SHORT pdBookletAngle;          // 980
    SHORT pdBookletOrientation;    // 982
    BYTE pdBookletFeedCode;        // 984
    BYTE pdReserved985[11];        // 985
    DWORD pdFunctionFlags;         // 996
    // Tested against the nine known codes of the whole family, not against the model of the
    // printer in use, so a record from a sister model passes DmIsDriverDevMode; a caller that
    // needs the same model must compare this field itself.
    DWORD pdModelCode;             // 1000: four characters, DRVCODE_*
    SHORT pdUserPreset;            // 1004
    BYTE pdUseUserCode;            // 1006
    // Uses the same DRVUNIT_ bits as MODELREC.mrUnitFlags, so renumbering a bit affects both the
    // model records and stored settings.
    BYTE pdUnitFlags;              // 1007
    SHORT pdLanguage;              // 1008
    BYTE pdReserved1010[2];        // 1010
    BYTE pdReserved1012;           // 1012
    BYTE pdImageOptimize;          // 1013
    BYTE pdColorSlider;            // 1014
    BYTE pdReserved1015;           // 1015
    BYTE pdFeedEdgeCache;          // 1016
    BYTE pdSummaryValid;           // 1017
    BYTE pdSummaryFinish;          // 1018
    BYTE pdSummaryOutput;          // 1019
    BYTE pdSummaryDuplex;          // 1020
    BYTE pdReserved1021[3];        // 1021
    // Holds its four bytes in stored records too, since files, the spooler and the graphics driver
    // share one layout.
    DWORD pdCmsState;              // 1024: graphics driver's copy only
    // A change here also has to reach pdIcmSelect at the start of the private part while the ICM
    // box is on.
    DWORD pdIcmMethod;             // 1028
    DWORD pdIcmIntent;             // 1032
    BYTE pdIcmOn;                  // 1036
    // Fills 1037 to 1643, so that pdPerUserGroups lands on 1644, a multiple of 4. Another length
    // would shift the user code, the paths and the names behind it.
    BYTE pdReserved1037[607];      // 1037
    DWORD pdPerUserGroups;         // 1644
    WCHAR pdUserCode[16];          // 1648
    // 260 is the value of MAX_PATH and counts the terminating null, so a path has at most 259
    // characters. The number is written out because the stored size must not follow a platform
    // constant.
    WCHAR pdOverlayFile[260];      // 1680
    WCHAR pdBasicText[16];         // 2200
    WCHAR pdDriverDir[260];        // 2232
    // Ends the record exactly: 2752 + 32 * 2 = 2816. A field added after it would change
    // dmDriverExtra, and existing records would no longer pass the check.
    WCHAR pdUserName[32];          // 2752
} PRIVDEVMODE, *PPRIVDEVMODE;

typedef struct _DRVDEVMODE {
    // Must stay first, so that a pointer to the record is also a valid DEVMODEW pointer for
    // Windows calls, and the private part begins dmSize bytes after it.
    DEVMODEW dm;     // 0: public part, 220 bytes
    // May be read only when dmSize and dmDriverExtra show that it is present, which is what
    // DmIsDriverDevMode establishes for a record of unknown origin.
    PRIVDEVMODE pd;  // 220: private part, 2,596 bytes
} DRVDEVMODE, *PDRVDEVMODE;

// Counts from the start of the whole record, so the 220 public bytes are included and the results
// can be compared directly with the offsets noted beside the fields.
#define DRVDM_OFFSET(field) offsetof(DRVDEVMODE, pd.field)
// The size asserts catch a field added, removed or resized. They cannot see two fields of equal
// size changing places, such as pdRedLevel and pdGreenLevel, which is why the offsets are pinned
// one by one below.
static_assert(sizeof(PRIVDEVMODE) == DRVDM_EXTRASIZE);
static_assert(sizeof(DRVDEVMODE) == DRVDM_SIZE);
static_assert(offsetof(DRVDEVMODE, dm) == 0);
// Fails if the Windows headers are configured for a target whose DEVMODEW lacks the later fields,
// which would move the whole private part.
static_assert(offsetof(DRVDEVMODE, pd) == DRVDM_PUBLICSIZE);
static_assert(DRVDM_OFFSET(pdIcmSelect) == 220);
static_assert(DRVDM_OFFSET(pdMediaType) == 228);
// Only some reserved fields have an assert of their own; the rest are held in place by the pinned
// fields on either side.
static_assert(DRVDM_OFFSET(pdReserved232) == 232);
static_assert(DRVDM_OFFSET(pdMark1) == 248);
static_assert(DRVDM_OFFSET(pdMark2) == 249);
static_assert(DRVDM_OFFSET(pdReserved250) == 250);
static_assert(DRVDM_OFFSET(pdPageLength) == 252);
static_assert(DRVDM_OFFSET(pdPageWidth) == 254);
static_assert(DRVDM_OFFSET(pdPageLengthPx) == 256);
static_assert(DRVDM_OFFSET(pdPageWidthPx) == 258);
static_assert(DRVDM_OFFSET(pdOutputPaper) == 260);
static_assert(DRVDM_OFFSET(pdOutputLength) == 262);
static_assert(DRVDM_OFFSET(pdOutputWidth) == 264);
static_assert(DRVDM_OFFSET(pdOutputLengthPx) == 266);
static_assert(DRVDM_OFFSET(pdOutputWidthPx) == 268);
static_assert(DRVDM_OFFSET(pdTargetLengthPx) == 270);
static_assert(DRVDM_OFFSET(pdTargetWidthPx) == 272);
static_assert(DRVDM_OFFSET(pdFinisherWord) == 276);
static_assert(DRVDM_OFFSET(pdSortStack) == 280);
static_assert(DRVDM_OFFSET(pdReverseOrder) == 281);
static_assert(DRVDM_OFFSET(pdOutputUnitOff) == 282);
static_assert(DRVDM_OFFSET(pdFinishOn) == 283);
static_assert(DRVDM_OFFSET(pdFinishKind) == 284);
static_assert(DRVDM_OFFSET(pdFinishPosition) == 285);
static_assert(DRVDM_OFFSET(pdFinishExtra) == 286);
static_assert(DRVDM_OFFSET(pdReserved287) == 287);
static_assert(DRVDM_OFFSET(pdReserved288) == 288);
static_assert(DRVDM_OFFSET(pdReserved289) == 289);
static_assert(DRVDM_OFFSET(pdReserved290) == 290);
static_assert(DRVDM_OFFSET(pdNupOn) == 292);
static_assert(DRVDM_OFFSET(pdNupStyle) == 293);
static_assert(DRVDM_OFFSET(pdNupPaper) == 294);
static_assert(DRVDM_OFFSET(pdNupColumns) == 296);
static_assert(DRVDM_OFFSET(pdNupRows) == 297);
static_assert(DRVDM_OFFSET(pdNupLayout) == 298);
static_assert(DRVDM_OFFSET(pdNupOrder) == 299);
static_assert(DRVDM_OFFSET(pdNupBorder) == 300);
static_assert(DRVDM_OFFSET(pdNupFlag1) == 304);
static_assert(DRVDM_OFFSET(pdNupFlag2) == 305);
static_assert(DRVDM_OFFSET(pdScaleOn) == 308);
static_assert(DRVDM_OFFSET(pdScaleMode) == 309);
static_assert(DRVDM_OFFSET(pdScalePaper) == 310);
static_assert(DRVDM_OFFSET(pdScalePercent) == 312);
static_assert(DRVDM_OFFSET(pdOverlayOn) == 316);
static_assert(DRVDM_OFFSET(pdOverlayMode) == 317);
static_assert(DRVDM_OFFSET(pdOverlaySide) == 318);
static_assert(DRVDM_OFFSET(pdOverlay319) == 319);
static_assert(DRVDM_OFFSET(pdOverlayPages) == 320);
static_assert(DRVDM_OFFSET(pdOverlayOnce) == 321);
static_assert(DRVDM_OFFSET(pdOverlayFirst) == 322);
static_assert(DRVDM_OFFSET(pdOverlayLast) == 324);
static_assert(DRVDM_OFFSET(pdDuplexFlags) == 328);
static_assert(DRVDM_OFFSET(pdDuplexOption) == 329);
static_assert(DRVDM_OFFSET(pdBindMargin1) == 330);
static_assert(DRVDM_OFFSET(pdBindMargin2) == 331);
static_assert(DRVDM_OFFSET(pdBindEdge) == 332);
static_assert(DRVDM_OFFSET(pdDuplexExtra) == 333);
static_assert(DRVDM_OFFSET(pdTrayMismatch) == 334);
static_assert(DRVDM_OFFSET(pdWatermarkOn) == 336);
static_assert(DRVDM_OFFSET(pdWatermarkIndex) == 337);
static_assert(DRVDM_OFFSET(pdWatermarkReserved) == 338);
static_assert(DRVDM_OFFSET(pdWatermarkPages) == 339);
static_assert(DRVDM_OFFSET(pdWatermarkFirst) == 340);
static_assert(DRVDM_OFFSET(pdWatermarkLast) == 342);
static_assert(DRVDM_OFFSET(pdWatermarkAngle) == 344);
static_assert(DRVDM_OFFSET(pdWatermarkFont) == 346);
static_assert(DRVDM_OFFSET(pdWatermarkStyle) == 348);
static_assert(DRVDM_OFFSET(pdWatermarkSize) == 350);
static_assert(DRVDM_OFFSET(pdWatermarkRgb) == 352);
static_assert(DRVDM_OFFSET(pdWatermarkColor) == 356);
static_assert(DRVDM_OFFSET(pdWatermarkDensity) == 357);
static_assert(DRVDM_OFFSET(pdWatermarkTile) == 358);
static_assert(DRVDM_OFFSET(pdWatermarkFrame) == 359);
static_assert(DRVDM_OFFSET(pdWatermarkX) == 360);
static_assert(DRVDM_OFFSET(pdWatermarkY) == 362);
static_assert(DRVDM_OFFSET(pdWatermarkXPx) == 364);
static_assert(DRVDM_OFFSET(pdWatermarkYPx) == 366);
static_assert(DRVDM_OFFSET(pdWatermarkGapX) == 368);
static_assert(DRVDM_OFFSET(pdWatermarkGapY) == 370);
static_assert(DRVDM_OFFSET(pdWatermarkWidth) == 372);
static_assert(DRVDM_OFFSET(pdWatermarkHeight) == 374);
static_assert(DRVDM_OFFSET(pdWatermarkPosition) == 376);
static_assert(DRVDM_OFFSET(pdQualityMode) == 380);
static_assert(DRVDM_OFFSET(pdImageQuality) == 381);
static_assert(DRVDM_OFFSET(pdSaveToner) == 382);
static_assert(DRVDM_OFFSET(pdDitherAlt) == 383);
static_assert(DRVDM_OFFSET(pdSmoothing) == 384);
static_assert(DRVDM_OFFSET(pdTrueTypeMode) == 385);
static_assert(DRVDM_OFFSET(pdColorMatchSystem) == 388);
static_assert(DRVDM_OFFSET(pdColorMatchMode) == 392);
static_assert(DRVDM_OFFSET(pdColorMatchText) == 396);
static_assert(DRVDM_OFFSET(pdColorMatchGraphic) == 400);
static_assert(DRVDM_OFFSET(pdColorMatchImage) == 404);
static_assert(DRVDM_OFFSET(pdColorDither) == 408);
static_assert(DRVDM_OFFSET(pdColorBits) == 412);
static_assert(DRVDM_OFFSET(pdTrueGray) == 413);
static_assert(DRVDM_OFFSET(pdBrightness) == 414);
static_assert(DRVDM_OFFSET(pdContrast) == 415);
static_assert(DRVDM_OFFSET(pdSaturation) == 416);
static_assert(DRVDM_OFFSET(pdRedLevel) == 417);
static_assert(DRVDM_OFFSET(pdGreenLevel) == 418);
static_assert(DRVDM_OFFSET(pdBlueLevel) == 419);
static_assert(DRVDM_OFFSET(pdMonoDither) == 420);
static_assert(DRVDM_OFFSET(pdMonoBits) == 424);
static_assert(DRVDM_OFFSET(pdMonoBrightness) == 425);
static_assert(DRVDM_OFFSET(pdMonoContrast) == 426);
static_assert(DRVDM_OFFSET(pdTrayField) == 428);
static_assert(DRVDM_OFFSET(pdTrayFeed) == 434);
// The table offsets follow from the element sizes: 16 WORDs take 32 bytes (440, 472, 504, 536) and
// 16 DWORDs take 64 (536, 600, 664, 728).
static_assert(DRVDM_OFFSET(pdBaseTrayPaper) == 440);
static_assert(DRVDM_OFFSET(pdOptionTrayPaper) == 472);
static_assert(DRVDM_OFFSET(pdSpecialTrayPaper) == 504);
static_assert(DRVDM_OFFSET(pdBaseTrayMedia) == 536);
static_assert(DRVDM_OFFSET(pdOptionTrayMedia) == 600);
static_assert(DRVDM_OFFSET(pdSpecialTrayMedia) == 664);
static_assert(DRVDM_OFFSET(pdSourceOption) == 728);
static_assert(DRVDM_OFFSET(pdOutputOption) == 732);
static_assert(DRVDM_OFFSET(pdTotalMemory) == 736);
static_assert(DRVDM_OFFSET(pdPageAngle) == 740);
static_assert(DRVDM_OFFSET(pdFeedCode) == 742);
static_assert(DRVDM_OFFSET(pdPaperLengthPx) == 744);
static_assert(DRVDM_OFFSET(pdPaperWidthPx) == 746);
static_assert(DRVDM_OFFSET(pdPrintTop) == 748);
static_assert(DRVDM_OFFSET(pdPrintLeft) == 750);
static_assert(DRVDM_OFFSET(pdEdgeMargin1) == 752);
static_assert(DRVDM_OFFSET(pdEdgeMargin2) == 754);
static_assert(DRVDM_OFFSET(pdSurfaceFormat) == 756);
static_assert(DRVDM_OFFSET(pdBanding) == 758);
static_assert(DRVDM_OFFSET(pdColorPlanes) == 759);
static_assert(DRVDM_OFFSET(pdPaperBits) == 760);
static_assert(DRVDM_OFFSET(pdEtcOption1) == 761);
static_assert(DRVDM_OFFSET(pdImageCorrect) == 762);
static_assert(DRVDM_OFFSET(pdEtcOption2) == 763);
static_assert(DRVDM_OFFSET(pdEtcOption3) == 764);
static_assert(DRVDM_OFFSET(pdRotate180) == 765);
static_assert(DRVDM_OFFSET(pdRotateOption1) == 766);
static_assert(DRVDM_OFFSET(pdRotateOption2) == 767);
static_assert(DRVDM_OFFSET(pdPosterMode) == 768);
static_assert(DRVDM_OFFSET(pdPosterFeedCode) == 769);
static_assert(DRVDM_OFFSET(pdPosterAngle) == 770);
static_assert(DRVDM_OFFSET(pdPosterOrientation) == 776);
static_assert(DRVDM_OFFSET(pdPosterSrcPaper) == 778);
static_assert(DRVDM_OFFSET(pdPosterSrcLength) == 780);
static_assert(DRVDM_OFFSET(pdPosterSrcWidth) == 782);
static_assert(DRVDM_OFFSET(pdPosterSrcLengthPx) == 784);
static_assert(DRVDM_OFFSET(pdPosterSrcWidthPx) == 786);
static_assert(DRVDM_OFFSET(pdPosterPaper) == 788);
static_assert(DRVDM_OFFSET(pdPosterLength) == 790);
static_assert(DRVDM_OFFSET(pdPosterWidth) == 792);
static_assert(DRVDM_OFFSET(pdPosterLengthPx) == 794);
static_assert(DRVDM_OFFSET(pdPosterWidthPx) == 796);
static_assert(DRVDM_OFFSET(pdPosterOverlapX) == 800);
static_assert(DRVDM_OFFSET(pdPosterOverlapY) == 802);
static_assert(DRVDM_OFFSET(pdPosterOption) == 804);
static_assert(DRVDM_OFFSET(pdStampUserOn) == 816);
static_assert(DRVDM_OFFSET(pdStampDateOn) == 817);
static_assert(DRVDM_OFFSET(pdStampPosition) == 818);
// Also depends on a 2-byte WCHAR, as on Windows: 820 + 32 * 2 = 884, where the date text starts. A
// 4-byte wide character would break this run of asserts.
static_assert(DRVDM_OFFSET(pdStampUserText) == 820);
static_assert(DRVDM_OFFSET(pdStampDateText) == 884);
static_assert(DRVDM_OFFSET(pdBookletFlags) == 964);
static_assert(DRVDM_OFFSET(pdBookletType) == 965);
static_assert(DRVDM_OFFSET(pdBookletBinding) == 966);
static_assert(DRVDM_OFFSET(pdBookletEarlyStop) == 967);
static_assert(DRVDM_OFFSET(pdBookletPaper) == 968);
static_assert(DRVDM_OFFSET(pdBookletLength) == 970);
static_assert(DRVDM_OFFSET(pdBookletWidth) == 972);
static_assert(DRVDM_OFFSET(pdBookletLengthPx) == 974);
static_assert(DRVDM_OFFSET(pdBookletWidthPx) == 976);
static_assert(DRVDM_OFFSET(pdBookletGutterOn) == 978);
static_assert(DRVDM_OFFSET(pdBookletGutter) == 979);
static_assert(DRVDM_OFFSET(pdBookletAngle) == 980);
static_assert(DRVDM_OFFSET(pdBookletOrientation) == 982);
static_assert(DRVDM_OFFSET(pdBookletFeedCode) == 984);
static_assert(DRVDM_OFFSET(pdFunctionFlags) == 996);
static_assert(DRVDM_OFFSET(pdModelCode) == 1000);
static_assert(DRVDM_OFFSET(pdUserPreset) == 1004);
static_assert(DRVDM_OFFSET(pdUseUserCode) == 1006);
static_assert(DRVDM_OFFSET(pdUnitFlags) == 1007);
static_assert(DRVDM_OFFSET(pdLanguage) == 1008);
static_assert(DRVDM_OFFSET(pdReserved1012) == 1012);
static_assert(DRVDM_OFFSET(pdImageOptimize) == 1013);
static_assert(DRVDM_OFFSET(pdColorSlider) == 1014);
static_assert(DRVDM_OFFSET(pdFeedEdgeCache) == 1016);
static_assert(DRVDM_OFFSET(pdSummaryValid) == 1017);
static_assert(DRVDM_OFFSET(pdSummaryFinish) == 1018);
static_assert(DRVDM_OFFSET(pdSummaryOutput) == 1019);
static_assert(DRVDM_OFFSET(pdSummaryDuplex) == 1020);
static_assert(DRVDM_OFFSET(pdCmsState) == 1024);
static_assert(DRVDM_OFFSET(pdIcmMethod) == 1028);
static_assert(DRVDM_OFFSET(pdIcmIntent) == 1032);
static_assert(DRVDM_OFFSET(pdIcmOn) == 1036);
static_assert(DRVDM_OFFSET(pdPerUserGroups) == 1644);
static_assert(DRVDM_OFFSET(pdUserCode) == 1648);
static_assert(DRVDM_OFFSET(pdOverlayFile) == 1680);
static_assert(DRVDM_OFFSET(pdBasicText) == 2200);
static_assert(DRVDM_OFFSET(pdDriverDir) == 2232);
// Together with the total size of 2816 this leaves 64 bytes, exactly the 32 characters of
// pdUserName, so nothing can follow it unnoticed.
static_assert(DRVDM_OFFSET(pdUserName) == 2752);

// 1 when the model code is one of the family's nine codes.
int DmIsKnownModelCode(DWORD code);

// 1 when the record is a settings record of this driver (any model of the
// family), else 0; 0 for NULL.
int DmIsDriverDevMode(const DRVDEVMODE* record);
