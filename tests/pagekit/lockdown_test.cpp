// The lockdown on the real templates: without permission the printer-wide
// controls, on Windows NT 4 the document settings too (with the disabled
// pictures), and on Terminal Services the overlay, watermark and
// settings-file controls with both settings switched off; judged by
// IsWindowEnabled and the picture texts.
#include <set>

#include "applyhelp_fixture.h"

namespace pagekittest {
namespace {

using Ids = std::set<int>;

// Both ends of a range belong to it, so {305, 305} is the single id 305.
Ids Ranges(std::initializer_list<std::pair<int, int>> ranges) {
    Ids out;
    for (auto [first, last] : ranges)
        for (int id = first; id <= last; ++id) out.insert(id);
    return out;
}

// The lists of the three cases, as the printer-wide, document and session
// controls of every page and dialog.
const Ids kPrinterWide = Ranges({{305, 305},
                                 {314, 317},
                                 {319, 319},
                                 {1251, 1275},
                                 {1277, 1277},
                                 {1283, 1283},
                                 {402, 407},
                                 {1201, 1212},
                                 {1602, 1635}});
// Ids 109 and 121 are left out between their neighbours: they are pictures of template 16, which
// change their text instead of being disabled.
const Ids kDocument = Ranges(
    {{152, 167}, {169, 170}, {173, 185}, {108, 108}, {110, 118}, {120, 120}, {122, 132}, {134, 134},
     {136, 136}, {138, 138}, {201, 212}, {607, 617}, {658, 660}, {665, 665}, {667, 678}, {680, 687},
     {703, 703}, {728, 744}, {746, 746}, {768, 780}, {782, 782}, {808, 818}, {820, 820}, {858, 866},
     {873, 873}, {902, 908}, {919, 919}, {923, 927}, {935, 935}, {939, 939}});
// All of these ids are in kDocument too. Where both lists apply, the session part therefore shows
// only in the return value and in the two settings switched off.
const Ids kSession =
    Ranges({{808, 818}, {820, 820}, {858, 866}, {873, 873}, {134, 134}, {919, 919}});

constexpr DWORD kTemplates[] = {16, 17, 19, 24, 27, 28, 29, 30, 31, 32, 33, 48, 52, 61, 113};

// The buffer starts zeroed, so a control that the dialog lacks gives the empty text.
std::u16string TextOf(HWND dlg, int id) {
    WCHAR text[64] = {};
    GetWindowTextW(GetDlgItem(dlg, id), text, 64);
    return text;
}

// The fields up to locked set the scene; printerWide, document and session say which of the three
// id lists must be disabled as a result.
struct LockCase {
    const char* name;
    bool nt4, terminal;
    BOOL mayChange;
    bool locked;  // the sheet edits a document's settings
    bool printerWide, document, session;
};

class LockdownTest : public PageKitTest {
protected:
    // The system version and the Terminal Services state outlive a test, so XP without Terminal
    // Services is put back for whichever test runs next.
    void TearDown() override {
        System(false, false);
        PageKitTest::TearDown();
    }
    // The version and Terminal Services are set independently, because one case combines NT 4 with
    // Terminal Services. Version 5.1 build 2600 is Windows XP.
    static void System(bool nt4, bool terminal) {
        if (nt4)
            winplat::SetVersion(4, 0, 1381, 0, VER_NT_WORKSTATION);
        else
            winplat::SetVersion(5, 1, 2600, VER_SUITE_SINGLEUSERTS, VER_NT_WORKSTATION);
        winplat::SetTerminalServices(terminal);
    }
    // One template under one case: every control's enabling afterwards.
    void Check(const LockCase& c, DWORD templateId) {
        std::string what = std::string(c.name) + ", template " + std::to_string(templateId);
        TestPage page;
        HWND dlg = Open(templateId, &page);
        ASSERT_NE(dlg, nullptr) << what;
        // The state before the call is kept because a template may hold controls that are disabled
        // from the start. The lockdown may only take enabling away, so such a control must still
        // be disabled afterwards.
        std::vector<std::pair<HWND, bool>> before;
        HWND firstUnnamed = nullptr;
        for (HWND w = GetWindow(dlg, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
            before.emplace_back(w, IsWindowEnabled(w) != 0);
            // An unnamed control has the id -1, which may come back as 0xFFFF or as the full -1;
            // the mask makes both match. Only the first one in child order is remembered.
            if (!firstUnnamed && (GetDlgCtrlID(w) & 0xFFFF) == 0xFFFF) firstUnnamed = w;
        }
        // Both settings start switched on, so that the checks below can tell a lockdown that
        // clears them from one that leaves them alone.
        rec_->pd.pdOverlayOn = rec_->pd.pdWatermarkOn = 1;
        EXPECT_EQ(ApplyLockdown(dlg, ctx_.get()), c.session ? 1 : 0) << what;
        for (auto [w, enabled] : before) {
            int id = GetDlgCtrlID(w);
            // The first unnamed control goes with the printer-wide and document lists, but the
            // session list alone leaves it enabled.
            bool off = (c.printerWide && kPrinterWide.count(id)) ||
                       (c.document && kDocument.count(id)) || (c.session && kSession.count(id)) ||
                       ((c.printerWide || c.document) && w == firstUnnamed);
            EXPECT_EQ(IsWindowEnabled(w) != 0, enabled && !off) << what << ", control " << id;
        }
        EXPECT_EQ(rec_->pd.pdOverlayOn, c.session ? 0 : 1) << what;
        EXPECT_EQ(rec_->pd.pdWatermarkOn, c.session ? 0 : 1) << what;
        CheckPictures(c, templateId, dlg, what);
        DestroyWindow(dlg);
        windows_.clear();
    }
    static void CheckPictures(const LockCase& c, DWORD templateId, HWND dlg,
                              const std::string& what) {
        if (templateId == 48) {
            // The picture's number is one more than i: control 153 takes qty_mode1_d and control
            // 156 takes qty_mode4_d. When the document list does not apply, any other text will
            // do.
            for (int i = 0; i < 4; ++i) {
                std::u16string off = u"qty_mode" + std::u16string(1, u'1' + i) + u"_d";
                EXPECT_EQ(TextOf(dlg, 153 + i) == off, c.document)
                    << what << " picture " << 153 + i;
            }
        }
        if (templateId == 16) {
            EXPECT_EQ(TextOf(dlg, 109), c.document ? u"ComputerDis" : u"Computer") << what;
            EXPECT_EQ(TextOf(dlg, 121), c.document ? u"PrinterDis" : u"Printer") << what;
        }
    }
};

TEST_F(LockdownTest, EachCaseDisablesItsListsOnEveryTemplate) {
    // Permission rules out the printer-wide and document lists on both systems, but not the
    // session list. The row with a document is the one where NT 4 without permission still leaves
    // the document settings enabled.
    const LockCase cases[] = {
        {"XP with permission", false, false, 1, false, false, false, false},
        {"XP without permission", false, false, 0, false, true, false, false},
        {"NT 4 with permission", true, false, 1, false, false, false, false},
        {"NT 4 without permission", true, false, 0, false, true, true, false},
        {"NT 4 without permission, a document", true, false, 0, true, true, false, false},
        {"Terminal Services with permission", false, true, 1, false, false, false, true},
        {"Terminal Services without permission", false, true, 0, false, true, false, true},
        {"NT 4 Terminal Services without permission", true, true, 0, false, true, true, true},
    };
    for (const LockCase& c : cases) {
        System(c.nt4, c.terminal);
        for (DWORD templateId : kTemplates) {
            Use(MODEL_K10);
            ctx_->ucMayChange = c.mayChange;
            // The flags are replaced as a whole, so the lock of one case does not carry over into
            // the next.
            ctx_->ucFlags = c.locked ? UCF_LOCKED : 0;
            Check(c, templateId);
        }
    }
}

// The ids checked on the Basic page are all in kDocument and those on the other page in
// kPrinterWide. Both dialogs are open together, which shows that the lockdown acts on the dialog
// it is given. It returns 0 even where it disables controls, since the result reports the session
// case alone.
TEST_F(LockdownTest, OnXpTheBasicPageStaysWhileTheOptionPageLocks) {
    System(false, false);
    ctx_->ucMayChange = 0;
    TestPage basic, option;
    HWND b = Open(16, &basic), o = Open(19, &option);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(ApplyLockdown(b, ctx_.get()), 0);
    EXPECT_EQ(ApplyLockdown(o, ctx_.get()), 0);
    for (int id : {111, 117, 123, 125, 134}) EXPECT_TRUE(IsWindowEnabled(GetDlgItem(b, id))) << id;
    for (int id : {305, 315, 317, 319}) EXPECT_FALSE(IsWindowEnabled(GetDlgItem(o, id))) << id;
}

}  // namespace
}  // namespace pagekittest
