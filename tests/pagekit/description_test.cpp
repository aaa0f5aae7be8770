// The description line on real dialogs of the controls library: the number
// of the control under the pointer (enabled, disabled or hidden), the line
// written once per number, the alternate descriptions of the bitmap-mark
// dialog, the rule of control 131, the texts of every number by model, and
// the Up and Down keys of the edit fields beside spin boxes.
#include <set>
#include <sstream>

#include "ctlproto.h"
#include "description_fixture.h"

namespace pagedesctest {
namespace {

using tqtest::ModelShortName;

// Opens templates of the controls library as real dialogs, injects pointer moves and keys, and
// compares the result with fixed expectations. Pointer input travels through DescDlgProc, which
// leaves a number in ucDescCtrl and a text in the line control, while the tests by model call
// GetDescriptionText directly without a window. The language library answers with a string's own
// number, so an expected text such as 3276 tells which string was chosen. A test that picks a
// model does so before Open, because Open hands the dialog the context of that moment.
constexpr WORD kBasic = 16;
constexpr UINT kBasicLine = 140;
constexpr WORD kBitmapMark = 39;
constexpr WORD kTextMark = 38;
constexpr UINT kMarkLine = 1069;
constexpr SHORT kMinCopies = 2;
constexpr SHORT kMaxCopies = 345;

// Returns TRUE for WM_INITDIALOG and leaves other messages to the dialog manager, so a template
// can be created just to list its controls, with no DescHost behind it.
INT_PTR CALLBACK QuietProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// Widens char by char, which is right for ASCII alone; the expected values here are digits and
// punctuation.
std::u16string U(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The text of string 3272 with the copies range filled in: "3272:2,345" with the limits above. The
// tests must store the same two limits in the model before they compare with it.
std::u16string CopiesText() {
    return U("3272:" + std::to_string(kMinCopies) + "," + std::to_string(kMaxCopies));
}

// ---------------------------------------------------------------------------
// The tables

// The ids of the direct children of every dialog template the library holds.
std::set<UINT> TemplateControls(HMODULE ctls, std::vector<WORD>* templates) {
    // Probes the numbers 1 to 999 and skips those without a dialog resource. A template that fails
    // to load is reported and passed over, so one bad template does not hide the others. Ids used
    // by several templates merge in the set.
    std::set<UINT> ids;
    for (WORD n = 1; n < 1000; ++n) {
        if (!FindResourceW(ctls, MAKEINTRESOURCEW(n), RT_DIALOG)) continue;
        templates->push_back(n);
        HWND dialog = CreateDialogParamW(ctls, MAKEINTRESOURCEW(n), nullptr, QuietProc, 0);
        EXPECT_NE(dialog, nullptr) << "template " << n;
        if (!dialog) continue;
        // GW_CHILD gives the first child and GW_HWNDNEXT its siblings, so windows nested inside a
        // control are not visited.
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            ids.insert(static_cast<UINT>(GetDlgCtrlID(c)));
        // Each dialog goes before the next is created; TearDown expects no live window at the end.
        DestroyWindow(dialog);
    }
    return ids;
}

// Guards the two description tables against bad rows: an id of 0, an id listed twice, or an id
// that no template has. A new row has to name a control of some template in the library, or be
// added to kElsewhere.
TEST_F(DescriptionTest, TablesNameControlsOfTheLibrarysTemplates) {
    std::vector<WORD> templates;
    std::set<UINT> ids = TemplateControls(ctls_, &templates);
    // Without this stop, a library whose templates do not load would make nearly every row below
    // fail and hide the real cause.
    ASSERT_GT(templates.size(), 40u) << "the library's templates load";
    // Ids of the Option page that its help table names as well but its
    // template (19) does not have.
    const std::set<UINT> kElsewhere = {303, 304, 306, 307, 308, 310, 311, 312};
    struct Table {
        const char* name;
        const DESCRIPTIONROW* rows;
        size_t count;
    } tables[] = {{"descriptions", DescriptionTable, DESCRIPTION_ROWS},
                  {"alternates", AltDescriptionTable, ALT_DESCRIPTION_ROWS}};
    for (const Table& t : tables) {
        SCOPED_TRACE(t.name);
        std::set<UINT> seen;
        for (size_t i = 0; i < t.count; ++i) {
            UINT id = t.rows[i].drCtrlId;
            EXPECT_NE(id, 0u) << "row " << i;
            EXPECT_TRUE(seen.insert(id).second) << id << " listed once";
            EXPECT_TRUE(ids.count(id) || kElsewhere.count(id)) << id << " on no template";
        }
        // Reads the row just past the count on purpose: the array holds one more row than its
        // count, with id 0 as the end mark. That is also why no counted row may have id 0.
        EXPECT_EQ(t.rows[t.count].drCtrlId, 0u) << "the table ends";
    }
}

// ---------------------------------------------------------------------------
// The pointer

struct PointerCase {
    // The number and the text are separate expectations because the model can change the text
    // alone: control 123 on K20 records 3273 but shows string 3276.
    const char* what;
    std::vector<UINT> disabled, hidden;
    UINT control;  // 0: a point of the page outside every control
    UINT number;
    std::u16string text;
};

// An enabled control is reported through WM_SETCURSOR with its own handle. A disabled one takes no
// mouse input, so the dialog itself gets the move and ShowPointDescription finds the control by
// position. Disabled controls therefore still show their text, while hidden ones count as the bare
// page and give DESC_NONE.
TEST_F(DescriptionTest, PointerShowsTheNumberOfTheControlUnderIt) {
    const PointerCase cases[] = {
        {"copies field", {}, {}, 117, 3272, CopiesText()},
        {"copies spin box", {}, {}, 118, 3272, CopiesText()},
        {"list of its own text on K20", {}, {}, 123, 3273, u"3276"},
        {"button of another string on K20", {}, {}, 132, 3282, u"3331"},
        {"label", {}, {}, 129, 3279, u"3279"},
        {"unlisted control", {}, {}, 138, DESC_NONE, u"3270"},
        {"disabled radio button", {127}, {}, 127, 3278, u"3278"},
        {"disabled button", {135}, {}, 135, 3333, u"3333"},
        {"disabled list", {125}, {}, 125, 3277, u"3277"},
        {"hidden button", {}, {134}, 134, DESC_NONE, u"3270"},
        {"hidden list", {}, {111}, 111, DESC_NONE, u"3270"},
    };
    for (const PointerCase& c : cases) {
        SCOPED_TRACE(c.what);
        UseModel(MODEL_K20);
        model_->model.mrMinCopies = kMinCopies;
        model_->model.mrMaxCopies = kMaxCopies;
        ASSERT_NE(Open(kBasic, kBasicLine), nullptr);
        // States are changed after Open, since the controls must exist, and before the move, since
        // the lookup happens when the pointer arrives.
        for (UINT id : c.disabled) EnableWindow(Item(id), FALSE);
        for (UINT id : c.hidden) ShowWindow(Item(id), SW_HIDE);
        MoveOnto(c.control);
        EXPECT_EQ(ctx_->ucDescCtrl, c.number);
        EXPECT_EQ(Line(), c.text);
        // One write is expected even where a single move can bring the dialog both WM_SETCURSOR
        // and WM_MOUSEMOVE, as over a disabled control.
        EXPECT_EQ(LineWrites(), 1);
    }
}

// Starts on label 129 so that the line holds 3279 first; the later 3270 then proves that leaving a
// control replaces the old text.
TEST_F(DescriptionTest, ThePageOutsideEveryControlShowsNone) {
    ASSERT_NE(Open(kBasic, kBasicLine), nullptr);
    MoveOnto(129);
    ASSERT_EQ(Line(), u"3279");
    RECT r;
    GetClientRect(dialog_, &r);
    // The client rectangle excludes its right and bottom edges, so one less on each is the last
    // point still inside the page.
    MoveTo({r.right - 1, r.bottom - 1});
    EXPECT_EQ(ctx_->ucDescCtrl, DESC_NONE);
    EXPECT_EQ(Line(), u"3270");
}

// The line is rewritten when the number changes, not when the control does. Fields 117 and 118
// share 3272, so crossing between them writes nothing, while 117 to 129 and back writes each time,
// because just the last number is remembered.
TEST_F(DescriptionTest, TheLineIsWrittenOncePerNumber) {
    struct Move {
        UINT control;
        int dx;
        int writes;  // of the line, by this move
    };
    const struct {
        const char* what;
        std::vector<UINT> disabled;
        std::vector<Move> moves;
    } cases[] = {
        {"within one field", {}, {{117, 0, 1}, {117, 2, 0}, {117, -2, 0}}},
        {"between two of one number", {}, {{117, 0, 1}, {118, 0, 0}, {117, 1, 0}}},
        {"within a disabled button", {135}, {{135, 0, 1}, {135, 2, 0}, {135, -2, 0}}},
        {"between disabled radio buttons", {127, 128}, {{127, 0, 1}, {128, 0, 0}}},
        {"on to another number", {}, {{117, 0, 1}, {129, 0, 1}, {117, 0, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UseModel(MODEL_K20);
        ASSERT_NE(Open(kBasic, kBasicLine), nullptr);
        for (UINT id : c.disabled) EnableWindow(Item(id), FALSE);
        for (const Move& m : c.moves) {
            // LineWrites empties the record as it counts, so each figure belongs to this move
            // alone.
            MoveOnto(m.control, m.dx);
            EXPECT_EQ(LineWrites(), m.writes) << m.control << " " << m.dx;
        }
    }
}

// What a modal dialog's line showed at each Call step, and how many times it
// was written since the step before.
struct LineLog {
    // Handed to the script's Call steps as their context pointer, so it has to outlive the modal
    // loop.
    UINT descCtrl;
    std::vector<std::pair<std::u16string, int>> seen;
};

// Takes the line's present text and counts the WM_SETTEXT messages recorded so far, then clears
// the record so that the next call counts from here.
void LogLine(HWND dialog, void* context) {
    auto* log = static_cast<LineLog*>(context);
    WCHAR text[DESC_TEXT_CHARS] = {};
    GetDlgItemTextW(dialog, static_cast<int>(log->descCtrl), text, DESC_TEXT_CHARS);
    int writes = 0;
    for (const winplat::RecordedMessage& m : winplat::RecordedMessages())
        writes += m.message == WM_SETTEXT;
    winplat::ClearRecordedMessages();
    log->seen.push_back({text, writes});
}

// Has to be the script's first step: the line control does not exist until DialogBoxParamW has
// created the dialog, and a write before recording starts would be missed.
void RecordLine(HWND dialog, void* context) {
    winplat::RecordMessages(
        GetDlgItem(dialog, static_cast<int>(static_cast<LineLog*>(context)->descCtrl)));
}

// Covers the modal case, where Open and its recording cannot be used. The script is queued before
// DialogBoxParamW, which does not return until the End step closes the dialog.
TEST_F(DescriptionTest, ModalDialogsLineFollowsThePointer) {
    constexpr WORD kUserSize = 18;
    LineLog log{268, {}};
    using namespace winplat::step;
    winplat::ScriptModal({ctls_,
                          kUserSize,
                          u"",
                          u"",
                          {Call(RecordLine, &log), MouseMove(257, {3, 3}), Call(LogLine, &log),
                           MouseMove(257, {5, 4}), MouseMove(263, {2, 2}), Call(LogLine, &log),
                           MouseMove(253, {2, 2}), Call(LogLine, &log), End(0)}});
    // Set by hand because Open, which normally fills host_, is not called; the procedure reads it
    // through DWLP_USER.
    host_ = {ctx_.get(), log.descCtrl};
    EXPECT_EQ(DialogBoxParamW(ctls_, MAKEINTRESOURCEW(kUserSize), nullptr, DescDlgProc,
                              reinterpret_cast<LPARAM>(&host_)),
              0);
    EXPECT_EQ(winplat::ModalFailures(), std::vector<std::string>{});
    // One entry for each LogLine step. Entering 257 writes 3281 once; moving within 257 and on to
    // 263 keeps that number, so nothing is written; 253 has no description and brings 3270 with
    // one write.
    const std::vector<std::pair<std::u16string, int>> want = {
        {u"3281", 1}, {u"3281", 0}, {u"3270", 1}};
    EXPECT_EQ(log.seen, want);
}

// The same control ids occur on both mark dialogs with different meanings: 1041 gives 3386 on the
// bitmap dialog but 3377 on the text dialog. Control 1028, described on the text dialog, has no
// alternate and must give DESC_NONE, not fall back to 3371. Mode 0x6 still contains 0x2 and gives
// alternates too.
TEST_F(DescriptionTest, BitmapMarkDialogShowsTheAlternateDescriptions) {
    const struct {
        WORD templateId;
        BYTE mode;
        UINT control;
        UINT number;
    } cases[] = {
        {kBitmapMark, 0x2, 1041, 3386},      {kBitmapMark, 0x2, 1042, 3386},
        {kBitmapMark, 0x2, 1046, 3387},      {kBitmapMark, 0x2, 1048, 3388},
        {kBitmapMark, 0x2, 1049, 3389},      {kBitmapMark, 0x2, 1028, DESC_NONE},
        {kBitmapMark, 0x2, 1029, DESC_NONE}, {kBitmapMark, 0x6, 1047, 3387},
        {kTextMark, 0x1, 1041, 3377},        {kTextMark, 0x1, 1028, 3371},
        {kTextMark, 0x1, 1046, 3379},        {kTextMark, 0x1, 1048, 3380},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.templateId) + " control " + std::to_string(c.control));
        // The model matters: for numbers such as 3389 a domestic C10 would have an empty text,
        // while C20 has one.
        UseModel(MODEL_C20);
        ctx_->ucWatermarkMode = c.mode;
        ASSERT_NE(Open(c.templateId, kMarkLine), nullptr);
        MoveOnto(c.control);
        EXPECT_EQ(ctx_->ucDescCtrl, c.number);
        EXPECT_EQ(Line(), Named(c.number));
    }
}

// Enabled, control 131 shows its number like the others. Disabled, it does so just for the K
// models with UCF_BASICSTATE set, whether or not UCF_USABLE is set too; in the remaining rows the
// line keeps what it showed before.
TEST_F(DescriptionTest, Control131FollowsThePointerOnOxbrinModelsInTheBasicState) {
    const struct {
        int model;
        DWORD flags;
        bool enabled;
        UINT number;  // the number on the line afterwards
        std::u16string text;
    } cases[] = {
        {MODEL_K10, UCF_BASICSTATE, false, 3283, u"3283"},
        {MODEL_K30, UCF_BASICSTATE, false, 3283, u"3344"},
        {MODEL_K20, UCF_BASICSTATE | UCF_USABLE, false, 3283, u"3283"},
        {MODEL_K10, UCF_USABLE, false, 3279, u"3279"},
        {MODEL_C10, UCF_BASICSTATE, false, 3279, u"3279"},
        {MODEL_A30, 0, false, 3279, u"3279"},
        {MODEL_C10, 0, true, 3283, u"3283"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(ModelShortName(c.model)) + (c.enabled ? " enabled" : ""));
        UseModel(c.model);
        ctx_->ucFlags = c.flags;
        ASSERT_NE(Open(kBasic, kBasicLine), nullptr);
        EnableWindow(Item(131), c.enabled);
        // Puts 3279 on the line first, so a move onto 131 that is ignored can be told from one
        // that resets the line to 3270.
        MoveOnto(129);
        MoveOnto(131);
        EXPECT_EQ(ctx_->ucDescCtrl, c.number);
        EXPECT_EQ(Line(), c.text);
    }
}

// ---------------------------------------------------------------------------
// The texts by model

enum Origin { BOTH, DOMESTIC, EXPORT };

// Expected texts: "C20,C20D=3275 *=" gives each listed model its value and
// the others the value of "*"; an empty value is an empty text, "%" the
// copies range, and a trailing "!" records 3271 in place of the number.
struct TextCase {
    // Both values go to GetDescriptionText as they stand, with no table lookup between them. That
    // lets control 1049 be tested with 3381 and with its alternate 3389.
    UINT ctrl;
    UINT number;
    Origin origin;
    const char* expect;
};

// Example: for control 122, C10 expects 3274, C20 expects 3275 and B10, which is not listed, takes
// the empty value of "*". Where domestic and export contexts differ, the control has one row for
// each; a BOTH row is run in both.
const TextCase kTextCases[] = {
    {116, 3272, DOMESTIC, "C10,A10,K10=3271! *=%"},
    {116, 3272, EXPORT, "C10,A10=3271 *=%"},
    {117, 3272, DOMESTIC, "*=%"},
    {117, 3272, EXPORT, "C10,A10=3271 *=%"},
    {110, 3271, BOTH, "*=3271"},
    {122, 3273, BOTH, "C10=3274 C20,C20D=3275 K10,K20,K30=3276 A30=3273 *="},
    {124, 3277, BOTH, "C20,C20D,K10,K20,K30=3277 A30=3273 *="},
    {126, 3278, BOTH, "C20,C20D,B10,A30,K20=3278 *="},
    {129, 3279, BOTH, "K30=3343 *=3279"},
    {131, 3283, BOTH, "K30=3344 *=3283"},
    {615, 3291, BOTH, "K30=3342 *=3291"},
    {810, 3302, BOTH, "K30=3340 *=3302"},
    {859, 3345, BOTH, "K30=3339 *=3345"},
    {201, 3280, DOMESTIC, "*=3271"},
    {201, 3280, EXPORT, "*=3280"},
    {132, 3282, BOTH, "K10=3282 K20,K30=3331 *="},
    {607, 3288, BOTH, "K10,K20=3289 K30=3341 *=3288"},
    {660, 3292, BOTH, "K10,K20,K30=3292 *="},
    {673, 3293, BOTH, "K10,K20,K30,C20D,A30=3293 *="},
    {1065, 3326, BOTH, "K10,K20,K30,C20D,A30=3326 *="},
    {730, 3294, DOMESTIC, "K30=3337 *=3294"},
    {730, 3294, EXPORT, "K30=3337 *=3295"},
    {736, 3297, BOTH, "C10,C20,C20D,A10,A20,A30,K20,K30=3297 *="},
    {775, 3301, BOTH, "C10,C20,C20D,A10,A20,A30,K20,K30=3301 *="},
    {769, 3298, DOMESTIC, "K30=3338 *=3298"},
    {769, 3298, EXPORT, "K30=3338 *=3299"},
    {811, 3303, BOTH, "C10,A10,A20,K10=3302 *=3303"},
    {935, 3311, BOTH, "C10,A10,A20,K10= *=3311"},
    {1001, 3312, DOMESTIC, "*=3312"},
    {1001, 3312, EXPORT, "C10,A10,C20,C20D= *=3312"},
    {166, 3321, DOMESTIC, "A30= *=3321"},
    {166, 3321, EXPORT, "C10,A10=3321 *="},
    {170, 3322, BOTH, "C10,A10,A20,K10= C20,C20D=3323 *=3322"},
    {1063, 3325, BOTH, "C20,C20D=3325 *="},
    {616, 3332, BOTH, "K30= *=3332"},
    {1033, 3373, DOMESTIC, "C20,C20D,A30,B10,K20,K30=3373 *="},
    {1033, 3373, EXPORT, "*="},
    {1049, 3381, DOMESTIC, "C20,C20D,A30,B10,K20,K30=3381 *="},
    {1049, 3381, EXPORT, "*=3381"},
    {1049, 3389, DOMESTIC, "C20,C20D,A30,B10,K20,K30=3389 *="},
    {1049, 3389, EXPORT, "*=3389"},
    {184, 184, BOTH, "*=184"},  // the control id as its own number
    {1201, 3327, BOTH, "*=3327"},
    {0, DESC_NONE, BOTH, "*=3270"},
};

// The value the case's text gives the model.
std::string ExpectedFor(const char* expect, int model) {
    // Splits at blanks into tokens, then each token at "=" into a model list and a value. A listed
    // model returns at once, even with an empty value: "K30= *=3332" gives K30 an empty text, not
    // 3332. Names are compared whole, so C20 does not match C20D.
    std::istringstream in(expect);
    std::string token, fallback;
    while (in >> token) {
        size_t eq = token.find('=');
        std::string models = token.substr(0, eq), value = token.substr(eq + 1);
        if (models == "*") fallback = value;
        std::istringstream list(models);
        for (std::string m; std::getline(list, m, ',');)
            if (m == ModelShortName(model)) return value;
    }
    return fallback;
}

TEST_F(DescriptionTest, TextsFollowTheModelTable) {
    for (const TextCase& c : kTextCases) {
        for (bool exportModel : {false, true}) {
            // Drops the rows of the other origin: DOMESTIC rows in the export pass and EXPORT rows
            // in the domestic one.
            if (c.origin == (exportModel ? DOMESTIC : EXPORT)) continue;
            for (int model : tqtest::kAllModels) {
                std::string value = ExpectedFor(c.expect, model);
                SCOPED_TRACE(std::to_string(c.number) + " on " + ModelShortName(model) +
                             (exportModel ? " export" : ""));
                UseModel(model, exportModel);
                model_->model.mrMinCopies = kMinCopies;
                model_->model.mrMaxCopies = kMaxCopies;
                WCHAR text[DESC_TEXT_CHARS];
                // A non-empty start makes an expected empty text meaningful: the function has to
                // write the terminator itself.
                text[0] = u'x';
                GetDescriptionText(ctx_.get(), c.ctrl, c.number, text);
                // The mark is removed before the text is compared. For control 116 on a domestic
                // C10, "3271!" expects text 3271 and also 3271 in ucDescCtrl; the export row's
                // plain "3271" expects the same text but 3272 recorded.
                bool plain = !value.empty() && value.back() == '!';
                if (plain) value.pop_back();
                EXPECT_EQ(std::u16string(text), value == "%" ? CopiesText() : U(value));
                EXPECT_EQ(ctx_->ucDescCtrl, plain ? 3271u : c.number);
            }
        }
    }
}

// The language code selects the form of string 3272. Conversions beyond the two numbers must stay
// as literal text, and a first number padded to 1000 digits must be cut at the line's length.
TEST_F(DescriptionTest, CopiesRangeKeepsToTheLine) {
    const struct {
        const char* what;
        DWORD langCode;
        std::u16string text;
    } cases[] = {
        {"as given", 0, CopiesText()},
        {"more conversions than numbers", 0x1000, CopiesText() + u",%d,%s"},
        {"wider than the line", 0x2000,
         u"3272:" + std::u16string(1000 - 1, u'0') + Named(kMinCopies)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UseModel(MODEL_B10);
        model_->model.mrMinCopies = kMinCopies;
        model_->model.mrMaxCopies = kMaxCopies;
        ctx_->ucLangCode = c.langCode;
        // The 64 characters past the line's size are filled with a marker, so any write beyond
        // DESC_TEXT_CHARS shows up below.
        WCHAR text[DESC_TEXT_CHARS + 64];
        for (WCHAR& ch : text) ch = u'#';
        GetDescriptionText(ctx_.get(), 117, 3272, text);
        // Leaves one character for the terminator; texts shorter than the line are unchanged by
        // the cut.
        std::u16string want = c.text.substr(0, DESC_TEXT_CHARS - 1);
        EXPECT_EQ(std::u16string(text), want);
        for (size_t i = DESC_TEXT_CHARS; i < DESC_TEXT_CHARS + 64; ++i)
            ASSERT_EQ(text[i], u'#') << "written past the line at " << i;
        EXPECT_EQ(ctx_->ucDescCtrl, 3272u);
    }
}

// ---------------------------------------------------------------------------
// Edit fields beside spin boxes

class SpinEditTest : public DescriptionTest {
protected:
    // The field with the text and the caret after its first character, and
    // its spin box holding the value within 1 to 999 (a step starts from the
    // field's text).
    void Prepare(UINT edit, const char16_t* text, LONG value) {
        // Relies on the templates numbering a spin box one above its field, as with 117 and 118.
        // The text is set after the spin value so that the field ends with the given text, the
        // caret after the text because new text resets it, and the focus goes to the field so that
        // injected keys arrive there. A failed ASSERT here leaves Prepare but not the calling
        // test.
        HWND spin = Item(edit + 1);
        ASSERT_NE(spin, nullptr);
        SendMessageW(spin, ZCM_SETBUDDY, edit, ZSF_INTEGER);
        SendMessageW(spin, ZCM_SETRANGE, 1, 999);
        SendMessageW(spin, ZCM_SETVALUE, static_cast<WPARAM>(value), 0);
        SetDlgItemTextW(dialog_, static_cast<int>(edit), text);
        SendDlgItemMessageW(dialog_, static_cast<int>(edit), EM_SETSEL, 1, 1);
        SetFocus(Item(edit));
    }
    // Asks the spin box itself, since its value and the field's text can differ.
    LONG Value(UINT edit) const {
        return static_cast<LONG>(SendMessageW(Item(edit + 1), ZCM_GETVALUE, 0, 0));
    }
    // Returns the end of the selection, which is the caret's place while nothing is selected.
    DWORD Caret(UINT edit) const {
        DWORD s = 0, e = 0;
        SendDlgItemMessageW(dialog_, static_cast<int>(edit), EM_GETSEL,
                            reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
        return e;
    }
};

// The text 55 and the spin value 50 differ on purpose: 56 or 54 shows that a step began from the
// field's text, and 50 that no step took place. The caret starts at 1, and its move to 0 or 2
// shows that the edit control received the key as well, on export and domestic models alike.
TEST_F(SpinEditTest, UpAndDownStepTheSpinBoxOnExportModels) {
    const struct {
        WORD templateId;
        UINT edit;
        bool exportModel;
        UINT key;
        LONG value;   // of the spin box afterwards
        DWORD caret;  // the field took the key as well
    } cases[] = {
        {kBasic, 117, true, VK_UP, 56, 0},  {kBasic, 117, true, VK_DOWN, 54, 2},
        {kBasic, 117, false, VK_UP, 50, 0}, {kBasic, 117, false, VK_DOWN, 50, 2},
        {18, 257, true, VK_UP, 56, 0},      {18, 262, true, VK_DOWN, 54, 2},
        {18, 262, false, VK_UP, 50, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.templateId) + " field " + std::to_string(c.edit) +
                     (c.exportModel ? " export" : ""));
        UseModel(MODEL_K10, c.exportModel);
        ASSERT_NE(Open(c.templateId, 0), nullptr);
        EXPECT_EQ(SubclassSpinEdit(ctx_.get(), dialog_, c.edit), 0);
        // A second call for the same field must not add a second step; Up would then end at 57
        // instead of 56.
        EXPECT_EQ(SubclassSpinEdit(ctx_.get(), dialog_, c.edit), 0) << "twice is once";
        Prepare(c.edit, u"55", 50);
        winplat::InjectKeyPress(c.key);
        winplat::RunUntilIdle();
        EXPECT_EQ(Value(c.edit), c.value);
        EXPECT_EQ(Caret(c.edit), c.caret);
        WCHAR text[8];
        GetDlgItemTextW(dialog_, static_cast<int>(c.edit), text, 8);
        // The step changes the spin box's value and leaves the field's text as it was.
        EXPECT_EQ(std::u16string(text), u"55");
    }
}

TEST_F(SpinEditTest, OtherKeysAndMissingFieldsChangeNothing) {
    // An export model is used because that is where Up and Down step, so an unchanged value here
    // is due to the keys.
    UseModel(MODEL_C20, true);
    ASSERT_NE(Open(kBasic, 0), nullptr);
    // The page has no control 999; the call still returns 0 and the next one works as usual.
    EXPECT_EQ(SubclassSpinEdit(ctx_.get(), dialog_, 999), 0);
    EXPECT_EQ(SubclassSpinEdit(ctx_.get(), dialog_, 117), 0);
    Prepare(117, u"55", 50);
    winplat::InjectKeyPress(VK_LEFT);
    winplat::InjectText(u"7");
    winplat::RunUntilIdle();
    EXPECT_EQ(Value(117), 50);
    WCHAR text[8];
    GetDlgItemTextW(dialog_, 117, text, 8);
    // Left moves the caret from 1 to 0, so the 7 lands in front. Had the field not received that
    // key, the text would be 575.
    EXPECT_EQ(std::u16string(text), u"755") << "typing reaches the field";
}

}  // namespace
}  // namespace pagedesctest
