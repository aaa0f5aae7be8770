// Settings conversion between the record's forms, the driver's default
// record, the print query and the document events.
#include <vector>

#include "context_fixture.h"
#include "convert.h"
#include "defaults.h"

namespace {

using namespace conftest;

// The older form is 188 public bytes followed by 2,596 private ones, 2,784 in all. The current
// form has 220 public bytes in front of the same private part.
constexpr LONG kOlderBytes = 188 + 2596;
constexpr char16_t kDriver[] = u"Sheet Driver";

// A buffer of bytes that holds a record of any form.
struct Buffer {
    // The fill marks bytes that no call has written, so a test can tell an untouched buffer by
    // finding 0xCD.
    explicit Buffer(size_t bytes, BYTE fill = 0xCD) : bytes(bytes, fill) {}
    DEVMODEW* dm() { return reinterpret_cast<DEVMODEW*>(bytes.data()); }
    PDRVDEVMODE record() { return reinterpret_cast<PDRVDEVMODE>(bytes.data()); }
    std::vector<BYTE> bytes;
};

// Adds record buffers and short calls to the context fixture, whose core_ and printer_ serve the
// conversions. The printer's driver is not registered by default, which decides where a default
// record comes from.
class ConvertTest : public ContextTest {
protected:
    // A current record of this driver whose every private byte tells its
    // place.
    Buffer Current() {
        Buffer b(sizeof(DRVDEVMODE));
        GetPrinterDefaultDevMode(&core_, b.record(), kPrinter, printer_);
        // The value is the offset times 7 in one byte: offset 220 gives 1540, which is 4 modulo
        // 256, and offset 221 gives 11. As 7 is odd, 256 neighbouring bytes all differ, so a
        // private part copied to a shifted place fails the comparison. These bytes are a pattern,
        // not usable settings.
        for (size_t i = DRVDM_PUBLICSIZE; i < DRVDM_SIZE; ++i)
            b.bytes[i] = static_cast<BYTE>(i * 7);
        return b;
    }
    BOOL Convert(const char16_t* printer, DEVMODEW* in, DEVMODEW* out, PLONG size, DWORD mode) {
        return HandleConvertDevMode(&core_, const_cast<LPWSTR>(printer), in, out, size, mode);
    }
    // Level 8 sets the printer's global default record. A failed ASSERT here leaves only this
    // helper; the test that called it goes on.
    void StoreRecord(DRVDEVMODE* record) {
        PRINTER_INFO_8W info = {&record->dm};
        ASSERT_TRUE(SetPrinterW(printer_, 8, reinterpret_cast<LPBYTE>(&info), 0));
    }
    // Makes the driver's information readable for the printer. Tests that do without this call get
    // the model's defaults even when a record is stored.
    void RegisterDriver() { ASSERT_TRUE(winplat::AddPrinterDriver({kDriver, u"tqdraw.dll"})); }
};

// The known sizes 188, 212 and 220 decide the version, whatever the record itself says, hence the
// odd 0x111. For other sizes the record's own version is returned, and NULL gives 0.
TEST_F(ConvertTest, SpecVersionFollowsTheSizeOfThePublicPart) {
    struct Case {
        WORD size, own, expected;
    } cases[] = {
        {188, 0x111, 0x320}, {212, 0x111, 0x400}, {220, 0x111, 0x401},
        {156, 0x300, 0x300}, {100, 0, 0},
    };
    for (const Case& k : cases) {
        DEVMODEW dm{};
        dm.dmSize = k.size;
        dm.dmSpecVersion = k.own;
        EXPECT_EQ(DevModeSpecVersion(&dm), k.expected) << k.size;
    }
    EXPECT_EQ(DevModeSpecVersion(nullptr), 0);
}

// The output needs no header beforehand: it still holds the fill bytes, and the mode alone sets
// the form.
TEST_F(ConvertTest, CurrentRecordIntoTheOlderForm) {
    Buffer in = Current();
    Buffer out(kOlderBytes);
    LONG size = kOlderBytes;
    SetLastError(kSentinel);
    ASSERT_TRUE(Convert(kPrinter, in.dm(), out.dm(), &size, CDM_CONVERT351));
    EXPECT_EQ(size, kOlderBytes);
    const DEVMODEW* dm = out.dm();
    EXPECT_EQ(dm->dmSpecVersion, 0x320);
    EXPECT_EQ(dm->dmSize, 188);
    EXPECT_EQ(dm->dmDriverVersion, 0x350);
    EXPECT_EQ(dm->dmDriverExtra, 2596);
    // 188 public bytes (but the four stamped fields) and all 2,596 private
    // bytes, which follow the shorter public part.
    for (size_t i = 0; i < 188; ++i) {
        // Skips bytes 64 to 71, the four stamped words: version, driver version, size and extra
        // size. They describe the output's form and so differ from the input.
        if (i >= offsetof(DEVMODEW, dmSpecVersion) && i < offsetof(DEVMODEW, dmFields)) continue;
        ASSERT_EQ(out.bytes[i], in.bytes[i]) << i;
    }
    // The private part moves forward by 32 bytes, from offset 220 in the input to 188 in the
    // output.
    for (size_t i = 0; i < 2596; ++i) ASSERT_EQ(out.bytes[188 + i], in.bytes[220 + i]) << i;
    // Called directly, the converter reads the form from the output's header, now the older one,
    // and returns the total bytes of that form.
    EXPECT_EQ(ConvertDevModeInto(in.dm(), out.dm()), 188 + 2596);
}

// The older form and the driver's default record need their whole size;
// the size variable tells it and nothing is written.
TEST_F(ConvertTest, ModesNeedTheirWholeSize) {
    Buffer in = Current();
    Buffer out(DRVDM_SIZE);
    struct Case {
        DWORD mode;
        DEVMODEW* out;
        LONG size, needed;
    } cases[] = {
        {CDM_CONVERT351, out.dm(), kOlderBytes - 1, kOlderBytes},
        {CDM_CONVERT351, nullptr, kOlderBytes, kOlderBytes},
        {CDM_DRIVER_DEFAULT, out.dm(), DRVDM_SIZE - 1, DRVDM_SIZE},
        {CDM_DRIVER_DEFAULT, nullptr, DRVDM_SIZE, DRVDM_SIZE},
    };
    // One byte too few and a missing output are answered alike: the needed size and
    // ERROR_INSUFFICIENT_BUFFER. A caller can thus ask for the size by passing no buffer.
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << k.mode << " size " << k.size);
        // A copy is passed because the call overwrites the variable with the needed size.
        LONG size = k.size;
        SetLastError(kSentinel);
        EXPECT_FALSE(Convert(kPrinter, in.dm(), k.out, &size, k.mode));
        EXPECT_EQ(size, k.needed);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    }
    // The cases with an output share this buffer, so one look after the loop covers them.
    EXPECT_EQ(out.bytes[0], 0xCD) << "nothing written";
}

TEST_F(ConvertTest, ConvertKeepsTheDestinationsForm) {
    Buffer in = Current();
    // A version that fits no form, to show that the output's version follows its own size: 212
    // gives 0x400.
    in.dm()->dmSpecVersion = 0x777;
    Buffer out(212 + 2596);
    // CDM_CONVERT reads the destination's header to learn the form wanted, so size and extra size
    // must be set before the call. The driver version is set to an odd value to show that it is
    // kept.
    out.dm()->dmSize = 212;
    out.dm()->dmDriverExtra = 2596;
    out.dm()->dmDriverVersion = 0x0123;
    LONG size = 212 + 2596;
    ASSERT_TRUE(Convert(kPrinter, in.dm(), out.dm(), &size, CDM_CONVERT));
    EXPECT_EQ(size, 212 + 2596);
    EXPECT_EQ(out.dm()->dmSpecVersion, 0x400);
    EXPECT_EQ(out.dm()->dmSize, 212);
    EXPECT_EQ(out.dm()->dmDriverVersion, 0x0123);
    EXPECT_EQ(out.dm()->dmCopies, in.dm()->dmCopies);
    // The private part follows the output's 212 public bytes, eight bytes earlier than in the
    // input.
    for (size_t i = 0; i < 2596; ++i) ASSERT_EQ(out.bytes[212 + i], in.bytes[220 + i]) << i;

    // An older record into a current one: the shorter parts are copied, the
    // rest stays.
    Buffer current(sizeof(DRVDEVMODE), 0x5A);
    GetPrinterDefaultDevMode(&core_, current.record(), kPrinter, printer_);
    std::vector<BYTE> before = current.bytes;
    size = DRVDM_SIZE;
    ASSERT_TRUE(Convert(kPrinter, out.dm(), current.dm(), &size, CDM_CONVERT));
    EXPECT_EQ(current.dm()->dmSpecVersion, 0x401);
    EXPECT_EQ(current.dm()->dmSize, 220);
    // The destination keeps its own driver version and does not take over the 0x0123 of the input.
    EXPECT_EQ(current.dm()->dmDriverVersion, 0x400);
    // The input ends its public part at 212, so the last eight public bytes have no source and
    // must keep their earlier values.
    for (size_t i = 212; i < 220; ++i) EXPECT_EQ(current.bytes[i], before[i]) << i;
}

// In this mode a size that is too small is an invalid parameter, not an insufficient buffer, and
// the size variable is left as it was. A caller cannot learn the needed size from this failure.
TEST_F(ConvertTest, ConvertRefusesWhatItCannotCopy) {
    Buffer in = Current();
    Buffer out = Current();
    Buffer unknown(300, 0);
    // Size 100 with version 0 is no form the converter knows, so the record is refused both as
    // input and as output, although the buffer is large enough for its header.
    unknown.dm()->dmSize = 100;
    struct Case {
        const char* what;
        DEVMODEW* in;
        DEVMODEW* out;
        LONG size;
    } cases[] = {
        {"too small a size", in.dm(), out.dm(), DRVDM_SIZE - 1},
        {"no output", in.dm(), nullptr, DRVDM_SIZE},
        {"no input", nullptr, out.dm(), DRVDM_SIZE},
        {"input of no known form", unknown.dm(), out.dm(), DRVDM_SIZE},
        {"output of no known form", in.dm(), unknown.dm(), DRVDM_SIZE},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        LONG size = k.size;
        SetLastError(kSentinel);
        EXPECT_FALSE(Convert(kPrinter, k.in, k.out, &size, CDM_CONVERT));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        EXPECT_EQ(size, k.size);
    }
}

// Mode 8 is in the list because with a size variable it sets no error, as the next test shows. The
// missing variable must therefore be noticed before the mode is looked at.
TEST_F(ConvertTest, EveryModeNeedsASizeVariable) {
    Buffer in = Current();
    Buffer out = Current();
    for (DWORD mode : {CDM_CONVERT, CDM_CONVERT351, CDM_DRIVER_DEFAULT, 8}) {
        SetLastError(kSentinel);
        EXPECT_FALSE(Convert(kPrinter, in.dm(), out.dm(), nullptr, mode)) << mode;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
}

TEST_F(ConvertTest, OtherModesGiveFalseWithoutError) {
    Buffer in = Current();
    Buffer out = Current();
    LONG size = DRVDM_SIZE;
    SetLastError(kSentinel);
    // The core function hands an unknown mode back as CONVERT_DEFAULT; the handler turns that into
    // FALSE and leaves the last error and the size alone.
    EXPECT_EQ(ConvertDevModeCore(kPrinter, in.dm(), out.dm(), &size, 3), CONVERT_DEFAULT);
    EXPECT_FALSE(Convert(kPrinter, in.dm(), out.dm(), &size, 8));
    EXPECT_EQ(GetLastError(), kSentinel);
    EXPECT_EQ(size, DRVDM_SIZE);
}

TEST_F(ConvertTest, DriverDefaultIsTheStoredRecordOfThisDriver) {
    RegisterDriver();
    DRVDEVMODE stored{};
    GetPrinterDefaultDevMode(&core_, &stored, kPrinter, printer_);
    // Nine copies tell the stored record from the model's defaults, which have one.
    stored.dm.dmCopies = 9;
    StoreRecord(&stored);
    // The 16 spare bytes show two things: the size comes back as the record's own, and the byte
    // after the record keeps its fill.
    Buffer out(DRVDM_SIZE + 16);
    LONG size = DRVDM_SIZE + 16;
    ASSERT_TRUE(Convert(kPrinter, nullptr, out.dm(), &size, CDM_DRIVER_DEFAULT));
    EXPECT_EQ(size, DRVDM_SIZE);
    EXPECT_TRUE(DmIsDriverDevMode(out.record()));
    EXPECT_EQ(out.dm()->dmCopies, 9);
    EXPECT_EQ(out.bytes[DRVDM_SIZE], 0xCD) << "nothing past the record";

    // A foreign stored record gives the model's defaults.
    stored.pd.pdMark1 = 0;
    // With its first mark cleared the record no longer counts as this driver's, so it is dropped
    // whole and the copies return to 1.
    StoreRecord(&stored);
    size = DRVDM_SIZE;
    ASSERT_TRUE(Convert(kPrinter, nullptr, out.dm(), &size, CDM_DRIVER_DEFAULT));
    EXPECT_TRUE(DmIsDriverDevMode(out.record()));
    EXPECT_EQ(out.dm()->dmCopies, 1);
    EXPECT_EQ(std::u16string(out.dm()->dmDeviceName), kDriver) << "named after the driver";
}

// Without a printer handle there is no fallback to the model's defaults: the call fails and the
// output keeps its fill.
TEST_F(ConvertTest, DriverDefaultOfAPrinterThatDoesNotOpenFails) {
    Buffer out(DRVDM_SIZE);
    LONG size = DRVDM_SIZE;
    EXPECT_FALSE(Convert(u"No Such Printer", nullptr, out.dm(), &size, CDM_DRIVER_DEFAULT));
    EXPECT_EQ(out.bytes[0], 0xCD);
}

TEST_F(ConvertTest, UnreadableDriverInformationGivesTheModelDefaults) {
    // The printer's driver is not registered, so its information cannot be
    // read; the output still holds a whole default record.
    DRVDEVMODE stored{};
    GetPrinterDefaultDevMode(&core_, &stored, kPrinter, printer_);
    stored.dm.dmCopies = 9;
    // A valid record is stored on purpose. The single copy found below shows that it was not used
    // once the driver's information could not be read.
    StoreRecord(&stored);
    Buffer out(DRVDM_SIZE);
    LONG size = DRVDM_SIZE;
    ASSERT_TRUE(Convert(kPrinter, nullptr, out.dm(), &size, CDM_DRIVER_DEFAULT));
    EXPECT_TRUE(DmIsDriverDevMode(out.record()));
    EXPECT_EQ(out.dm()->dmCopies, 1);
    EXPECT_EQ(std::u16string(out.dm()->dmDeviceName), kPrinter);
    DRVDEVMODE expected{};
    // The name is set before the defaults are built, so the builder sees it in the record. Here it
    // is the printer's name, not the driver's as in the registered case.
    WStrCpy(expected.dm.dmDeviceName, kPrinter);
    DmBuildDefaultDevMode(&core_, &expected);
    // The output started as 0xCD throughout, so equality over the whole record also shows that no
    // byte was left unwritten.
    EXPECT_EQ(std::memcmp(out.record(), &expected, sizeof expected), 0);
}

// Each change makes a valid record fail one test.
struct QueryFault {
    void (*apply)(DEVMODEW* dm);
    DWORD id;
};
// The order of the rows is the order in which the handler makes its tests. A new test has to be
// entered at its own place, or the run of later faults below reports the wrong row.
const QueryFault kQueryFaults[] = {
    {[](DEVMODEW* dm) { dm->dmSize = 212; }, 1763},
    {[](DEVMODEW* dm) { dm->dmOrientation = 3; }, 1761},
    {[](DEVMODEW* dm) {
         // A zero width is looked at only when both size fields are marked as present, so the
         // fault sets both flags.
         dm->dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
         dm->dmPaperWidth = 0;
     },
     1765},
    {[](DEVMODEW* dm) { dm->dmCopies = 0; }, 1759},
    {[](DEVMODEW* dm) { dm->dmColor = 0; }, 1757},
    {[](DEVMODEW* dm) { dm->dmDriverExtra = 100; }, 1755},
};

TEST_F(ConvertTest, DevQueryPrintReportsTheFirstFailedTest) {
    // A record failing test k and every later one reports test k.
    constexpr size_t n = sizeof kQueryFaults / sizeof kQueryFaults[0];
    for (size_t k = 0; k < n; ++k) {
        // Two rounds for each row: fault k alone, then k with all later ones. For k = 2 these are
        // row 2, then rows 2 to 5, and both must report 1765.
        for (size_t only : {k, n}) {
            Buffer record = Current();
            for (size_t i = k; i < n; ++i)
                if (only == n || i == k) kQueryFaults[i].apply(record.dm());
            DWORD id = kSentinel;
            // The call returns TRUE for a faulty record as well; the verdict is in the id alone.
            EXPECT_TRUE(HandleDevQueryPrint(&core_, printer_, record.dm(), &id));
            EXPECT_EQ(id, kQueryFaults[k].id) << k;
        }
    }
}

// A sound record reports 1758. The cases mark the edges: no private part at all is accepted,
// though one of 100 bytes is not, and 999 copies pass where 1000 give 1759.
TEST_F(ConvertTest, DevQueryPrintOfValidRecordsAndOfNone) {
    struct Case {
        void (*apply)(DEVMODEW* dm);
        DWORD id;
    } cases[] = {
        {[](DEVMODEW*) {}, 1758},
        {[](DEVMODEW* dm) { dm->dmDriverExtra = 0; }, 1758},
        {[](DEVMODEW* dm) {
             dm->dmOrientation = DMORIENT_LANDSCAPE;
             dm->dmColor = DMCOLOR_MONOCHROME;
             dm->dmCopies = 999;
         },
         1758},
        {[](DEVMODEW* dm) {
             // A zero length without both size fields is not checked.
             dm->dmFields = (dm->dmFields & ~DM_PAPERWIDTH) | DM_PAPERLENGTH;
             dm->dmPaperLength = 0;
         },
         1758},
        {[](DEVMODEW* dm) { dm->dmCopies = 1000; }, 1759},
    };
    for (const Case& k : cases) {
        Buffer record = Current();
        k.apply(record.dm());
        DWORD id = kSentinel;
        EXPECT_TRUE(HandleDevQueryPrint(&core_, printer_, record.dm(), &id));
        EXPECT_EQ(id, k.id);
    }
    DWORD id = kSentinel;
    EXPECT_TRUE(HandleDevQueryPrint(&core_, printer_, nullptr, &id));
    // Without a record the call still succeeds but does not write the id, so a caller must give it
    // a value first.
    EXPECT_EQ(id, kSentinel);
}

TEST_F(ConvertTest, DevQueryPrintExIsReady) {
    Buffer record = Current();
    // No error text buffer is given, so the handler has to answer with a NULL pointer and a length
    // of 0.
    DEVQUERYPRINT_INFO query = {sizeof query, 1, printer_, record.dm(), nullptr, 0, 0};
    EXPECT_TRUE(HandleDevQueryPrintEx(&core_, &query));
}

TEST_F(ConvertTest, DocumentEventsSucceedForCreationStartDocAndStartPage) {
    // Runs over 0 and the numbers up to 14 so that every event but the four named ones is seen to
    // be answered as unsupported, not as a failure.
    for (INT event = 0; event <= 14; ++event) {
        bool supported = event == DOCUMENTEVENT_CREATEDCPRE ||
                         event == DOCUMENTEVENT_CREATEDCPOST || event == DOCUMENTEVENT_STARTDOC ||
                         event == DOCUMENTEVENT_STARTPAGE;
        // Input and output are real buffers with their sizes given, so an event that did write
        // would change the zeroed output.
        BYTE in[8] = {1, 2, 3}, out[8] = {};
        EXPECT_EQ(
            HandleDocumentEvent(&core_, printer_, nullptr, event, sizeof in, in, sizeof out, out),
            supported ? DOCUMENTEVENT_SUCCESS : DOCUMENTEVENT_UNSUPPORTED)
            << event;
        EXPECT_EQ(out[0], 0) << "nothing written";
    }
}

}  // namespace
