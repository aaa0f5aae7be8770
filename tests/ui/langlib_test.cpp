// Language libraries: LoadLangRes and FreeLangRes by code, and the default
// library that a model's kesllang.ini section chooses.
#include <string>

#include "conf_fixture.h"
#include "support/model_records.h"

namespace {

using namespace conftest;

// The file name of a loaded module of the driver directory, "" for NULL.
std::string FileOf(HMODULE module) {
    // The empty name lets a table of cases write "" where no module is expected.
    if (!module) return "";
    WCHAR path[MAX_PATH];
    DWORD n = GetModuleFileNameW(module, path, MAX_PATH);
    std::u16string p(path, n);
    // If there is no backslash, npos + 1 wraps to 0 and the whole path is taken as the name.
    std::u16string name = p.substr(p.find_last_of(u'\\') + 1);
    // Each character is narrowed on its own, which is right for ASCII file names such as the ones
    // compared here.
    return std::string(name.begin(), name.end());
}

class LangLibTest : public ConfTest {
protected:
    void SetUp() override {
        ConfTest::SetUp();
        // The module has to be loaded before the two exports can be looked up in it.
        ASSERT_NE(Load(), nullptr);
        load_ = Fn<HMODULE(WINAPI*)(DWORD, WORD)>("LoadLangRes");
        free_ = Fn<BOOL(WINAPI*)(WORD, HMODULE)>("FreeLangRes");
    }
    HMODULE(WINAPI* load_)(DWORD, WORD) = nullptr;
    BOOL(WINAPI* free_)(WORD, HMODULE) = nullptr;
};

TEST_F(LangLibTest, LibraryByCode) {
    // Codes 0x0000 to 0x8000 choose a library by their top digit, 0x9000 to 0xD000 fall back to
    // tqlang0.dll, and 0xE000, 0xE100 and 0xF000 share tqlangf.dll. Other low digits load nothing,
    // as 0x1001 shows. The code is not cut to 16 bits, or 0x10000 would load tqlang0.dll.
    struct Case {
        DWORD code;
        const char* file;  // "" for none
    } cases[] = {
        {0x0000, "tqlang0.dll"},
        {0x1000, "tqlang1.dll"},
        {0x2000, "tqlang2.dll"},
        {0x3000, "tqlang3.dll"},
        {0x4000, "tqlang4.dll"},
        {0x5000, "tqlang5.dll"},
        {0x6000, "tqlang6.dll"},
        {0x7000, "tqlang7.dll"},
        {0x8000, "tqlang8.dll"},
        {0x9000, "tqlang0.dll"},
        {0xA000, "tqlang0.dll"},
        {0xB000, "tqlang0.dll"},
        {0xC000, "tqlang0.dll"},
        {0xD000, "tqlang0.dll"},
        {0xE000, "tqlangf.dll"},
        {0xE100, "tqlangf.dll"},
        {0xF000, "tqlangf.dll"},
        {0x0100, ""},
        {0x1001, ""},
        {0x3800, ""},
        {0xE200, ""},
        {0xF100, ""},
        {0x10000, ""},
        {0xFFFFFFFF, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.code);
        HMODULE h = load_(c.code, 0x1234);
        EXPECT_EQ(FileOf(h), c.file);
        if (h) {
            // Each load adds a reference, so each must be given back before the next case.
            EXPECT_TRUE(free_(0, h));
        }
    }
}

TEST_F(LangLibTest, MissingLibraryOrOneWithoutEnableModule) {
    Remove("tqlang2.dll");
    EXPECT_EQ(load_(0x2000, 0), nullptr);
    // The file exists and loads, but lacks the export, so this is a different failure from the
    // removed tqlang2.dll.
    Install("tqtestmod.dll", "tqlang5.dll");
    EXPECT_EQ(load_(0x5000, 0), nullptr);
    EXPECT_EQ(LoadedHandle("tqlang5.dll"), nullptr) << "freed again";
    SetLastError(kSentinel);
    EXPECT_FALSE(free_(0, nullptr));
}

TEST_F(LangLibTest, TheDefaultLibraryStaysWhenASheetFreesItsOwn) {
    // The attach already holds one reference to this module and this call adds a second. The free
    // below takes one back, so the core's handle stays valid.
    HMODULE own = load_(0xF000, 0);
    ASSERT_EQ(own, Core()->hLangModule) << "one module, counted twice";
    EXPECT_TRUE(free_(0, own));
    EXPECT_EQ(LoadedHandle("tqlangf.dll"), Core()->hLangModule);
}

// The model record's language from kesllang.ini, and the default library it
// chooses, on test model records.
class DefaultLibraryTest : public ConfTest {
protected:
    // Applies the ini section to a fresh record, loads the default library and returns its file
    // name. The order matters: the first call settles the record's language code, from which the
    // second chooses. An empty language writes no key at all.
    std::string DefaultFor(bool multiLanguage, const std::u16string& language) {
        auto rec = tqtest::MakeModelRecord(MODEL_K10, multiLanguage);
        if (!language.empty()) WriteIni(kLangIni, kModel, u"Language", language);
        DmApplyLanguageIni(&rec->model, 0);
        LoadDefaultLangLibrary(&rec->globals, kLangLibraries, LANGLIBRARY_COUNT);
        // The name must be read while the module is still loaded.
        std::string file = FileOf(rec->globals.hLangModule);
        // Handle and table go together: either both are set or neither is.
        EXPECT_EQ(rec->globals.pLangTable != nullptr, rec->globals.hLangModule != nullptr);
        if (rec->globals.hLangModule) FreeLibrary(rec->globals.hLangModule);
        // A null key deletes the whole section, so that the next call does not find this one's
        // language.
        WritePrivateProfileStringW(kModel, nullptr, nullptr, kLangIni);
        return file;
    }
};

TEST_F(DefaultLibraryTest, LanguageOfAMultiLanguageModel) {
    // The word must match exactly and in full: lan_it and LAN_ITA are treated like a missing key
    // and give tqlang0.dll.
    struct Case {
        const char16_t* value;
        const char* file;
    } cases[] = {
        {u"LAN_IT", "tqlang3.dll"},   {u"LAN_DE", "tqlang1.dll"},  {u"LAN_FR", "tqlang2.dll"},
        {u"LAN_NL", "tqlang4.dll"},   {u"LAN_ES", "tqlang5.dll"},  {u"LAN_SVE", "tqlang6.dll"},
        {u"LAN_NO", "tqlang7.dll"},   {u"LAN_DAN", "tqlang8.dll"}, {u"LAN_EN", "tqlang0.dll"},
        {u"", "tqlang0.dll"},         {u"lan_it", "tqlang0.dll"},  {u"LAN_ITA", "tqlang0.dll"},
        {u"Italiano", "tqlang0.dll"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(winplat::ToUtf8(c.value));
        EXPECT_EQ(DefaultFor(true, c.value), c.file);
    }
}

TEST_F(DefaultLibraryTest, DomesticModelIgnoresTheLanguageKey) {
    EXPECT_EQ(DefaultFor(false, u"LAN_IT"), "tqlangf.dll");
    EXPECT_EQ(DefaultFor(false, u""), "tqlangf.dll");
}

TEST_F(DefaultLibraryTest, OtherCodesAndTablesLoadNothing) {
    auto rec = tqtest::MakeModelRecord(MODEL_K10, true);
    // The record keeps the high byte of a code, so 0x30 here stands for 0x3000. The default
    // library is chosen more strictly than in LoadLangRes, where 0x9000, 0xE000 and 0xE100 do find
    // a library.
    const BYTE codes[] = {0x90, 0xE0, 0xE1, 0x31};
    for (BYTE code : codes) {
        rec->model.mrLangCode = code;
        LoadDefaultLangLibrary(&rec->globals, kLangLibraries, LANGLIBRARY_COUNT);
        EXPECT_EQ(rec->globals.hLangModule, nullptr) << int{code};
    }
    rec->model.mrLangCode = 0x30;
    // 0x30 is a code with a library of its own, so the count, one short, is the only reason for
    // refusal.
    LoadDefaultLangLibrary(&rec->globals, kLangLibraries, LANGLIBRARY_COUNT - 1);
    EXPECT_EQ(rec->globals.hLangModule, nullptr) << "a table of another size";
    Remove("tqlang3.dll");
    // Code and table are now right and only the file is gone, which must leave both fields null.
    LoadDefaultLangLibrary(&rec->globals, kLangLibraries, LANGLIBRARY_COUNT);
    EXPECT_EQ(rec->globals.hLangModule, nullptr);
    EXPECT_EQ(rec->globals.pLangTable, nullptr);
}

// Paper, Unit, DuplexUnit and UserSzUnit: the word sets the bit, any other
// text clears it, an empty value takes the locale's.
TEST_F(DefaultLibraryTest, UnitKeys) {
    struct Key {
        const char16_t* name;
        const char16_t* word;
        BYTE bit;
        DWORD localeBit;
    } keys[] = {
        {u"Paper", u"Letter", DRVUNIT_LETTER, DRVUNIT_LETTER},
        {u"Unit", u"inch", DRVUNIT_INCH, DRVUNIT_INCH},
        {u"DuplexUnit", u"inch", DRVUNIT_DUPLEXINCH, DRVUNIT_INCH},
        {u"UserSzUnit", u"inch", DRVUNIT_USERSIZEINCH, DRVUNIT_INCH},
    };
    // The text is read only when word is false. INCH shows that case matters: it clears the bit
    // although the locale flags would set it.
    struct Value {
        bool word;             // the key's word
        const char16_t* text;  // otherwise
        DWORD locale;          // locale flags
        bool set;
    } values[] = {
        {true, nullptr, 0, true},
        {false, u"A4", DRVUNIT_LETTER | DRVUNIT_INCH, false},
        {false, u"", DRVUNIT_LETTER | DRVUNIT_INCH, true},
        {false, u"", 0, false},
        {false, u"INCH", DRVUNIT_LETTER | DRVUNIT_INCH, false},
    };
    for (const auto& k : keys) {
        for (const auto& v : values) {
            SCOPED_TRACE(winplat::ToUtf8(k.name) + "=" + winplat::ToUtf8(v.word ? k.word : v.text));
            auto rec = tqtest::MakeModelRecord(MODEL_K10, true);
            // The flags start as the opposite of the expected result, 0 where the bit must be set
            // and 0xFF where it must be cleared, so a call that left them alone would fail.
            rec->model.mrUnitFlags = static_cast<BYTE>(v.set ? 0 : 0xFF);
            WriteIni(kLangIni, kModel, k.name, v.word ? k.word : v.text);
            DmApplyLanguageIni(&rec->model, v.locale);
            EXPECT_EQ((rec->model.mrUnitFlags & k.bit) != 0, v.set);
            // The section is removed so that the next round sees only the key it writes itself.
            WritePrivateProfileStringW(kModel, nullptr, nullptr, kLangIni);
        }
    }
}

}  // namespace
