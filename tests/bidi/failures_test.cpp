// Every way the query fails: the record as it was, BidiInfoExist 0, the
// tray controls enabled, no channel left open and the library unloaded.
#include <filesystem>

#include "bidi_fixture.h"

namespace bidtest {
namespace {

struct FailCase {
    const char* name;
    int model;
    // Changes the good printer's script or the root before the query.
    void (*arrange)(winplat::BidiScript* script);
    // The library's table is filled (it was loaded and has its export).
    bool reachesLibrary;
};

void PortNotBidirectional(winplat::BidiScript*) {
    ASSERT_TRUE(winplat::SetPrinterAttributes(kPrinter, PRINTER_ATTRIBUTE_LOCAL));
}
void NoExport(winplat::BidiScript*) { winplat::HideExport(u"vxbidint.dll", VXBIDI_INIT_EXPORT); }
// A library of that name on the default search path but not in the system
// directory is not run.
void OnlyOnSearchPath(winplat::BidiScript*) {
    std::filesystem::remove(winplat::HostPath(std::u16string(kSystemDir) + u"vxbidint.dll"));
    InstallLibrary(u"C:\\WINDOWS\\");
}
void UnknownPrinter(winplat::BidiScript* s) { s->deviceName.clear(); }
void OpenFails(winplat::BidiScript* s) {
    s->openResult = FALSE;
    s->openError = ERROR_GEN_FAILURE;
}
void OpenStatus2(winplat::BidiScript* s) { s->openStatus = 2; }
void AnotherModel(winplat::BidiScript* s) { s->deviceName = u"VORDA oxbrin Color K20"; }
void NoModelKey(winplat::BidiScript*) {
    ASSERT_TRUE(WritePrivateProfileStringW(u"Pagor", u"PrnName32", nullptr, kDisplayIni));
}
void DeviceNameFails(winplat::BidiScript* s) { s->failCall = "BidiGetDeviceName"; }
// 256 characters that begin with the model name fill the buffer with no
// terminator.
void UnterminatedName(winplat::BidiScript* s) {
    s->deviceName = kModelName;
    s->deviceName.resize(VXBIDI_NAME_CHARS, u'x');
}
void LongerName(winplat::BidiScript* s) { s->deviceName = std::u16string(kModelName) + u" 2"; }
void RequestFails(winplat::BidiScript* s) {
    s->requestResult = FALSE;
    s->requestError = ERROR_GEN_FAILURE;
}
void FailItem(winplat::BidiScript* s, DWORD item) {
    winplat::BidiAnswer& a = AnswerOf(*s, item);
    a.count = -1;
    a.error = ERROR_GEN_FAILURE;
}
void OptionsFail(winplat::BidiScript* s) { FailItem(s, VXBIDI_ITEM_OPTIONS); }
void NoOptions(winplat::BidiScript* s) { AnswerOf(*s, VXBIDI_ITEM_OPTIONS).entries.clear(); }
void PapersFail(winplat::BidiScript* s) { FailItem(s, VXBIDI_ITEM_PAPERS); }
void MediaFail(winplat::BidiScript* s) { FailItem(s, VXBIDI_ITEM_MEDIA); }
void QueriesFail(winplat::BidiScript* s) { s->failCall = "BidiQuery"; }

const FailCase kCases[] = {
    {"port without bidirectional support", MODEL_K20, PortNotBidirectional, false},
    {"library without its export", MODEL_K20, NoExport, false},
    {"library only on the search path", MODEL_K20, OnlyOnSearchPath, false},
    {"printer the library does not know", MODEL_K20, UnknownPrinter, true},
    {"open fails", MODEL_K20, OpenFails, true},
    {"open reports status 2", MODEL_K10, OpenStatus2, true},
    {"device is another model", MODEL_K30, AnotherModel, true},
    {"INI file without PrnName32", MODEL_K20, NoModelKey, true},
    {"device name call fails", MODEL_K20, DeviceNameFails, true},
    {"device name fills the buffer unterminated", MODEL_K20, UnterminatedName, true},
    {"device name longer than the model name", MODEL_K20, LongerName, true},
    {"request fails with another error than 102", MODEL_K20, RequestFails, true},
    {"option answer -1", MODEL_K30, OptionsFail, true},
    {"option answer without entries", MODEL_K20, NoOptions, true},
    {"paper answer -1", MODEL_K10, PapersFail, true},
    {"K30 media answer -1", MODEL_K30, MediaFail, true},
    {"every query fails", MODEL_K20, QueriesFail, true},
};

void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }

class FailuresTest : public BidiTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(FailuresTest, NothingChanges) {
    const FailCase& c = GetParam();
    UseModel(c.model, true);
    BIDIINFOARG set{ctx_.get(), 1};
    ASSERT_EQ(SetBidiInfoExist(&set), 1);
    winplat::BidiScript script = Printer({1, 109, 24}, {3, 4}, {9, 8}, {1, 6});
    c.arrange(&script);
    if (!script.deviceName.empty()) winplat::ScriptBidiPrinter(kPrinter, script);
    const DRVDEVMODE before = *rec_;

    EXPECT_EQ(PressQuery(), 0);
    EXPECT_TRUE(RecordUnchanged(before));
    EXPECT_EQ(StoredInfo(), 0);
    EXPECT_TRUE(pageEnabled_);
    EXPECT_EQ(enabledTrayControls_, trayControls_);
    EXPECT_FALSE(LibraryLoaded());
    EXPECT_EQ(ctx_->ucBidiModule, nullptr);
    EXPECT_EQ(OpenChannels(), 0);
    std::vector<std::string> calls = CalledFunctions();
    EXPECT_EQ(!calls.empty(), c.reachesLibrary);
    if (c.reachesLibrary) {
        EXPECT_EQ(calls.front(), "VordaInitializeBidiApiW");
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, FailuresTest, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return "Case" + std::to_string(param.index); });

// A failed allocation at each of the query's buffers (printer information,
// every answer) fails the query the same way; past the last one it succeeds.
TEST_F(FailuresTest, HeapFailureAtEachBuffer) {
    unsigned long nth = 1;
    for (;; nth++) {
        UseModel(MODEL_K30);
        winplat::ScriptBidiPrinter(kPrinter, Printer({1, 104}, {3, 4}, {9, 8}, {1, 6}));
        const DRVDEVMODE before = *rec_;
        int ok = PressQuery(nth);
        bool reached = !winplat::HeapFailPending();
        winplat::FailHeapAt(0);
        if (!reached) {
            EXPECT_EQ(ok, 1);
            break;
        }
        SCOPED_TRACE("allocation " + std::to_string(nth));
        EXPECT_EQ(ok, 0);
        EXPECT_TRUE(RecordUnchanged(before));
        EXPECT_FALSE(LibraryLoaded());
        EXPECT_EQ(OpenChannels(), 0);
        winplat::ClearOutsideCalls();
    }
    EXPECT_GE(nth, 8u) << "two printer information blocks and five answers";
}

}  // namespace
}  // namespace bidtest
