/*
 * Installs the driver's files into the current root, builds a core in the test's process and plays
 * scripted steps on its property sheets. Steps gather in steps_ until Show hands them over under
 * the sheet's caption and blocks in CommonPropertySheetUIW until the sheet closes. During that
 * call the host enters static callbacks that take no harness argument, so g_current leads them to
 * host_ and context_. RunCheck wraps the open window in a SheetView for the test's function. Core,
 * page table and printer handle live as long as the harness, while check closures and spin presses
 * last for one sheet.
 */
#include "support/sheet_harness.h"

#include <commctrl.h>
#include <compstui.h>
#include <gtest/gtest.h>
#include <prsht.h>

#include <algorithm>
#include <filesystem>

#include "ctlproto.h"
#include "frame.h"
#include "pagekit.h"
#include "presets.h"
#include "support/model_records.h"
#include "tqctls.h"
#include "winspool.h"

namespace tqtest {
namespace {

constexpr char16_t kDriverDir[] = u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3\\";
constexpr char16_t kSystemDir[] = u"C:\\WINDOWS\\system32\\";
constexpr char16_t kLanguageFile[] = u"tqlangchk.dll";
constexpr const char* kModules[] = {"tqctls.dll", "tqwmark.dll"};
constexpr const char* kDataFiles[] = {"zntg40.ini", "zntu40.ini", "tqcore05.ini", "zntu40.txt"};
// Put into stored_ before each sheet, so that a test can tell a result the host never stored from
// a real one such as 0.
constexpr DWORD kUnset = 0xdeadbeef;

// The harness whose sheet is open; one sheet at a time per process.
SheetHarness* g_current = nullptr;

// Widens char by char without decoding, which is right only for ASCII names such as those in
// kModules and kDataFiles.
std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The error_code overload does not throw: a failed copy becomes a test failure naming the source
// file, and the false return stops Install at that point.
bool CopyInto(const std::string& from, const std::u16string& windowsPath) {
    std::error_code ec;
    std::filesystem::copy_file(from, winplat::HostPath(windowsPath),
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) ADD_FAILURE() << "cannot install " << from << ": " << ec.message();
    return !ec;
}

// The core holds the controls library's function table as an untyped pointer; the cast is valid
// only once CreateDrvGlobals has returned a core.
const CTLFUNCTIONS* Controls(const DRVGLOBALS* core) {
    return static_cast<const CTLFUNCTIONS*>(core->pCtlTable);
}

// Setting bit 0x20 on both sides folds ASCII case, so 'C' (0x43) and 'c' (0x63) compare equal and
// "COMBOBOX" matches "ComboBox". The buffer takes 31 characters and a terminator; longer class
// names arrive cut off.
bool IsClass(HWND control, const char16_t* name) {
    WCHAR text[32] = {};
    GetClassNameW(control, text, 32);
    std::u16string a = text, b = name;
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
    return true;
}

// A current record of the driver that no sheet wrote yet (dmCopies 0).
DRVDEVMODE UnwrittenRecord() {
    DRVDEVMODE r{};
    r.dm.dmSpecVersion = DRVDM_SPECVERSION;
    r.dm.dmSize = DRVDM_PUBLICSIZE;
    r.dm.dmDriverExtra = DRVDM_EXTRASIZE;
    return r;
}

// Gives the entries added after a count taken earlier: with 5 entries and first 3, the last two
// remain. The min keeps the erase in range when the list has shrunk since the count, and the
// result is then empty.
template <typename T>
std::vector<T> Since(std::vector<T> all, size_t first) {
    all.erase(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(std::min(first, all.size())));
    return all;
}

}  // namespace

// --- SheetView

HWND SheetView::Sheet() const { return window_; }

// The tab control tells a sheet from a plain dialog. It is checked first because PSM_ messages lie
// in the WM_USER range, where another window class may give the same number another meaning.
HWND SheetView::Page() const {
    if (!GetDlgItem(window_, ID_PSTABCONTROL)) return nullptr;
    return reinterpret_cast<HWND>(SendMessageW(window_, PSM_GETCURRENTPAGEHWND, 0, 0));
}

int SheetView::PageIndex() const {
    HWND tab = GetDlgItem(window_, ID_PSTABCONTROL);
    return tab ? static_cast<int>(SendMessageW(tab, TCM_GETCURSEL, 0, 0)) : -1;
}

// The window itself is searched before the page, so the sheet's own buttons such as IDOK are found
// there, and an id present in both places resolves to the sheet's control.
HWND SheetView::Control(int id) const {
    HWND c = GetDlgItem(window_, id);
    if (!c && Page()) c = GetDlgItem(Page(), id);
    if (!c) ADD_FAILURE() << "no control " << id;
    return c;
}

std::u16string SheetView::Text(int id) const {
    HWND c = Control(id);
    if (!c) return {};
    // GetWindowTextW needs room for the terminator and returns the count without it. For "Off" the
    // buffer is 4 long, 3 characters are copied and the string is cut back to 3.
    std::u16string text(static_cast<size_t>(GetWindowTextLengthW(c)) + 1, u'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(c, text.data(), static_cast<int>(text.size()))));
    return text;
}

UINT SheetView::CheckState(int id) const {
    HWND c = Control(id);
    return c ? static_cast<UINT>(SendMessageW(c, BM_GETCHECK, 0, 0)) : BST_UNCHECKED;
}

// List and combo boxes answer different messages, so the window class picks the one to send. Both
// report no selection as -1; a missing control or another class gives -1 too, but with a test
// failure.
int SheetView::Selection(int id) const {
    HWND c = Control(id);
    if (c && IsClass(c, u"ComboBox")) return static_cast<int>(SendMessageW(c, CB_GETCURSEL, 0, 0));
    if (c && IsClass(c, u"ListBox")) return static_cast<int>(SendMessageW(c, LB_GETCURSEL, 0, 0));
    if (c) ADD_FAILURE() << "control " << id << " is no list";
    return -1;
}

// An index of 0 or more means Selection found a combo or list box, so the control exists here and
// any class but ComboBox is a list box. A result of -1 can also be an item's own data; Selection
// tells the two apart.
LONG_PTR SheetView::SelectionData(int id) const {
    int i = Selection(id);
    if (i < 0) return -1;
    HWND c = Control(id);
    UINT message = IsClass(c, u"ComboBox") ? CB_GETITEMDATA : LB_GETITEMDATA;
    return SendMessageW(c, message, static_cast<WPARAM>(i), 0);
}

int SheetView::ItemCount(int id) const {
    HWND c = Control(id);
    if (c && IsClass(c, u"ComboBox")) return static_cast<int>(SendMessageW(c, CB_GETCOUNT, 0, 0));
    if (c && IsClass(c, u"ListBox")) return static_cast<int>(SendMessageW(c, LB_GETCOUNT, 0, 0));
    if (c) ADD_FAILURE() << "control " << id << " is no list";
    return -1;
}

LONG SheetView::Value(int id) const {
    HWND c = Control(id);
    return c ? static_cast<LONG>(SendMessageW(c, ZCM_GETVALUE, 0, 0)) : 0;
}

bool SheetView::Enabled(int id) const {
    HWND c = Control(id);
    return c && IsWindowEnabled(c);
}

// Reads the style bit instead of calling IsWindowVisible, which would also be false when a parent
// is hidden.
bool SheetView::Visible(int id) const {
    HWND c = Control(id);
    return c && (static_cast<DWORD>(GetWindowLongW(c, GWL_STYLE)) & WS_VISIBLE);
}

// Returns a reference into the live context, so a check can change the record the sheet is working
// on. Without a context the test fails and gets a static record, zeroed on each such call so that
// earlier writes to it do not show up later.
DRVDEVMODE& SheetView::Working() const {
    static DRVDEVMODE none;
    if (context_ && context_->ucDevMode) return *context_->ucDevMode;
    ADD_FAILURE() << "no context at hand";
    return none = DRVDEVMODE{};
}

DRVDEVMODE& SheetView::Committed() const {
    static DRVDEVMODE none;
    if (context_) return context_->ucCommittedDevMode;
    ADD_FAILURE() << "no context at hand";
    return none = DRVDEVMODE{};
}

std::vector<int> SheetView::ChangedPages() const { return winplat::ChangedSheetPages(Sheet()); }

// --- SheetHarness: the root and the core

SheetHarness::SheetHarness(const SheetFiles& files, const std::u16string& printer)
    : printerName_(printer) {
    output_ = UnwrittenRecord();
    // The core is built only after a complete install, since it loads the language library from
    // the driver folder. When either part fails, ok_ stays false and the destructor releases
    // whatever was made.
    ok_ = Install(files) && BuildCore();
}

// Scripts may name the core's controls module, so they and the sheet host's state are cleared
// before ReleaseCore frees what they refer to.
SheetHarness::~SheetHarness() {
    winplat::ClearModalScripts();
    winplat::ClearMessageBoxCalls();
    winplat::ClearHelpCalls();
    winplat::ResetSheetHost();
    ReleaseCore();
    if (printer_) ClosePrinter(printer_);
}

bool SheetHarness::Install(const SheetFiles& files) {
    for (const char* m : kModules)
        if (!CopyInto(files.moduleDir + "/" + m, kDriverDir + Wide(m))) return false;
    for (const char* f : kDataFiles)
        if (!CopyInto(files.sourceDir + "/data/" + f, kDriverDir + Wide(f))) return false;
    // The host library goes into the system folder, unlike the driver's own modules.
    if (!CopyInto(files.moduleDir + "/compstui.dll", kSystemDir + std::u16string(u"compstui.dll")))
        return false;
    // Whatever name the source library has, it is installed under the fixed name that BuildCore
    // loads.
    if (!CopyInto(files.languageLibrary, kDriverDir + std::u16string(kLanguageFile))) return false;
    if (!winplat::AddPrinter({printerName_, u"Page Driver"})) {
        ADD_FAILURE() << "the printer cannot be added";
        return false;
    }
    // Asks for full access; on Windows, opening with null defaults gives a handle with use rights
    // only, which cannot change printer settings.
    PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterW(const_cast<LPWSTR>(printerName_.c_str()), &printer_, &defaults)) {
        ADD_FAILURE() << "the printer cannot be opened";
        return false;
    }
    return true;
}

// As the frame's first attach builds it, with the self-naming language
// library in the place of the model's default library.
bool SheetHarness::BuildCore() {
    core_ = CreateDrvGlobals(kSideModules, SIDEMODULE_COUNT);
    if (!core_) {
        ADD_FAILURE() << "the core cannot be built";
        return false;
    }
    // Set before the page table is built from this record; UseModelRecord carries the code over to
    // later records.
    core_->pModelRec->mrLangCode = 0;
    core_->hLangModule = LoadLibraryW((kDriverDir + std::u16string(kLanguageFile)).c_str());
    core_->pPresets = GlobalAlloc(GPTR, sizeof(QUALITYPRESET) * QUALITYPRESET_COUNT);
    // An early return leaves the core partly built. That is fine because ReleaseCore tests each
    // handle before freeing it.
    if (!core_->hLangModule || !core_->pPresets) {
        ADD_FAILURE() << "no language library or presets";
        return false;
    }
    core_->hPalette = Controls(core_)->pfnCreateZMLPalette();
    Controls(core_)->pfnZMLCntrlInit(core_);
    // The host record names the core, the page table and the callback for the document sheets. The
    // table is still null here; RebuildTable fills it in, so it must run after this assignment.
    host_ = {core_, nullptr, DocumentSheets};
    RebuildTable();
    return table_ != nullptr;
}

// The global page table pointer is withdrawn before the table is freed, so it never points at
// released memory. The core goes last, because the handles freed before it are read from its
// fields.
void SheetHarness::ReleaseCore() {
    SetPageTable(nullptr);
    FreePageTable(table_);
    table_ = nullptr;
    if (!core_) return;
    if (core_->hPalette) DeleteObject(core_->hPalette);
    if (core_->pPresets) GlobalFree(core_->pPresets);
    if (core_->hLangModule) FreeLibrary(core_->hLangModule);
    FreeSideModules(core_);
    GlobalFree(core_);
    core_ = nullptr;
}

// Must run after each change to the model record's page lists, and only while no sheet is open,
// since the old table is freed first. The new one is published both in host_ and through
// SetPageTable; if the two differed, code using one would still see freed pages. On failure table_
// is null and Show returns -1.
void SheetHarness::RebuildTable() {
    if (!core_) return;
    FreePageTable(table_);
    table_ = BuildPageTable(core_->pModelRec);
    if (!table_) ADD_FAILURE() << "the page table cannot be built";
    host_.shPages = table_;
    SetPageTable(table_);
}

void SheetHarness::UseModel(int index) {
    std::unique_ptr<ModelRecord> record = MakeModelRecord(index);
    // The record is copied into the core, so it may die with this function.
    UseModelRecord(record->model);
}

void SheetHarness::UseModelRecord(const MODELREC& record) {
    if (!core_) {
        ADD_FAILURE() << "no core";
        return;
    }
    // The assignment replaces the whole record in place, language code included, so the code is
    // saved and put back to keep matching the language library already loaded.
    BYTE langCode = core_->pModelRec->mrLangCode;
    *core_->pModelRec = record;
    core_->pModelRec->mrLangCode = langCode;
    RebuildTable();
}

// --- Steps

SheetHarness& SheetHarness::Step(const winplat::ModalStep& step) {
    steps_.push_back(step);
    return *this;
}
SheetHarness& SheetHarness::Click(int id) { return Step(winplat::step::Click(id)); }
SheetHarness& SheetHarness::Type(int id, const std::u16string& text) {
    return Step(winplat::step::Type(id, text));
}
SheetHarness& SheetHarness::SetText(int id, const std::u16string& text) {
    return Step(winplat::step::SetText(id, text));
}
SheetHarness& SheetHarness::Keys(std::vector<UINT> keys) {
    return Step(winplat::step::Keys(std::move(keys)));
}
SheetHarness& SheetHarness::Choose(int id, int index) {
    return Step(winplat::step::Choose(id, index));
}
SheetHarness& SheetHarness::ChooseData(int id, LONG_PTR data) {
    return Step(winplat::step::ChooseData(id, data));
}
SheetHarness& SheetHarness::SwitchPage(int index) {
    return Step(winplat::step::Choose(ID_PSTABCONTROL, index));
}
SheetHarness& SheetHarness::Ok() { return Click(IDOK); }
SheetHarness& SheetHarness::Cancel() { return Click(IDCANCEL); }
SheetHarness& SheetHarness::Apply() { return Click(ID_APPLY_NOW); }

// The sign picks the button and the size the number of presses: -3 queues three presses of 1002,
// and 0 queues nothing. Each step keeps a pointer to its entry in spins_, a list, because growing
// a vector would move the entries.
SheetHarness& SheetHarness::Spin(int id, int steps) {
    int button = steps > 0 ? 1001 : 1002;  // the spin box's up and down glyph buttons
    for (int i = 0; i < (steps > 0 ? steps : -steps); ++i) {
        spins_.push_back({id, button});
        Step(winplat::step::Call(PressSpin, &spins_.back()));
    }
    return *this;
}

void SheetHarness::PressSpin(HWND window, void* step) {
    const auto* press = static_cast<const SpinPress*>(step);
    // No context is needed to find a control. The arrow is a child window of the spin box, so it
    // is looked up there and not on the page.
    HWND spin = SheetView(window, nullptr).Control(press->id);
    HWND button = spin ? GetDlgItem(spin, press->button) : nullptr;
    if (!button) {
        ADD_FAILURE() << "spin box " << press->id << " has no button " << press->button;
        return;
    }
    RECT r;
    GetClientRect(button, &r);
    // A client rectangle starts at 0,0, so half of right and bottom is the centre: a 16 by 10
    // button is pressed at 8,5, converted to screen coordinates.
    POINT centre = winplat::ScreenPoint(button, r.right / 2, r.bottom / 2);
    winplat::InjectMousePress(winplat::MouseButton::Left, centre);
    winplat::InjectMouseRelease(winplat::MouseButton::Left, centre);
}

// The step carries only a raw pointer, so checks_ owns the function and, being a list, keeps its
// address as more are added. Show empties checks_ when the sheet closes, so a step made here must
// be used by the next sheet and not kept for a later one.
winplat::ModalStep SheetHarness::CheckStep(CheckFn check) {
    checks_.push_back(std::move(check));
    return winplat::step::Call(RunCheck, &checks_.back());
}

SheetHarness& SheetHarness::Check(CheckFn check) { return Step(CheckStep(std::move(check))); }

// The context of the window: the page's or dialog's DWLP_USER, else the
// document sheet's from its INIT.
void SheetHarness::RunCheck(HWND window, void* check) {
    SheetView probe(window, nullptr);
    HWND holder = probe.Page() ? probe.Page() : window;
    auto* context = reinterpret_cast<PUICONTEXT>(GetWindowLongPtrW(holder, DWLP_USER));
    if (!context && g_current) context = g_current->context_;
    (*static_cast<CheckFn*>(check))(SheetView(window, context));
}

void SheetHarness::AnswerMessageBox(int answer) { winplat::ScriptMessageBoxAnswer(answer); }

void SheetHarness::AnswerFileDialog(WORD templateNumber, const std::u16string& path, int button) {
    ScriptDialog(templateNumber, {winplat::step::PathThenClick(path, button)});
}

// The script is tied to the controls module and a template number, whereas Show ties the sheet's
// steps to a caption.
void SheetHarness::ScriptDialog(WORD templateNumber, std::vector<winplat::ModalStep> steps) {
    if (!core_) {
        ADD_FAILURE() << "no core";
        return;
    }
    winplat::ScriptModal({core_->hCtlModule, templateNumber, u"", u"", std::move(steps)});
}

// --- Showing

LONG CALLBACK SheetHarness::DocumentSheets(PPROPSHEETUI_INFO info, LPARAM lParam) {
    LONG r = HandleDocumentPropertySheets(&g_current->host_, info, lParam);
    // The context is picked up only after the handler has run, because INIT is where it stores
    // UserData. On DESTROY the pointer is dropped so that no later check follows it.
    if (info && info->Reason == PROPSHEETUI_REASON_INIT)
        g_current->context_ = reinterpret_cast<PUICONTEXT>(info->UserData);
    if (info && info->Reason == PROPSHEETUI_REASON_DESTROY) g_current->context_ = nullptr;
    return r;
}

// Leaves context_ null, so a check on this sheet has a context only if the page's DWLP_USER holds
// one.
LONG CALLBACK SheetHarness::DeviceSheets(PPROPSHEETUI_INFO info, LPARAM lParam) {
    return HandleDevicePropertySheets(&g_current->host_, info, lParam);
}

LONG SheetHarness::Show(PFNPROPSHEETUI sheets, void* header) {
    if (!table_) return -1;
    // The counts taken here let Since pick out what this sheet added, even when entries from
    // earlier work are still in the lists.
    size_t boxes = winplat::MessageBoxCalls().size();
    size_t help = winplat::HelpCalls().size();
    size_t failures = winplat::ModalFailures().size();
    winplat::ScriptModal({nullptr, 0, u"", SheetCaption(), std::move(steps_)});
    // A moved-from vector has no promised content; clearing it makes sure the next sheet starts
    // without steps.
    steps_.clear();
    g_current = this;
    stored_ = kUnset;
    LONG r = CommonPropertySheetUIW(nullptr, sheets, reinterpret_cast<LPARAM>(header), &stored_);
    g_current = nullptr;
    context_ = nullptr;
    failures_ = Since(winplat::ModalFailures(), failures);
    boxes_ = Since(winplat::MessageBoxCalls(), boxes);
    help_ = Since(winplat::HelpCalls(), help);
    // What this sheet did not use does not reach the next one.
    winplat::ClearModalScripts();
    winplat::ClearMessageBoxCalls();
    winplat::ClearHelpCalls();
    // Safe only after the modal scripts are cleared, since their steps point into these two lists.
    checks_.clear();
    spins_.clear();
    return r;
}

LONG SheetHarness::ShowDocumentSheet(DWORD mode, const DRVDEVMODE* input) {
    // Reset even when the harness is unusable, so output() never shows the previous sheet's
    // record.
    output_ = UnwrittenRecord();
    if (!ok_) return -1;
    DOCUMENTPROPERTYHEADER header{};
    header.cbSize = sizeof header;
    header.hPrinter = printer_;
    header.pszPrinterName = const_cast<LPWSTR>(printerName_.c_str());
    // A null input stays null in the header. The const_cast only fits the header's field type.
    header.pdmIn = reinterpret_cast<PDEVMODEW>(const_cast<DRVDEVMODE*>(input));
    header.pdmOut = reinterpret_cast<PDEVMODEW>(&output_);
    header.cbOut = sizeof output_;
    header.fMode = mode;
    return Show(DocumentSheets, &header);
}

LONG SheetHarness::ShowDeviceSheet(WORD flags) {
    if (!ok_) return -1;
    DEVICEPROPERTYHEADER header{sizeof(DEVICEPROPERTYHEADER), flags, printer_,
                                const_cast<LPWSTR>(printerName_.c_str())};
    return Show(DeviceSheets, &header);
}

// Swaps the chosen pages into the model record, shows the sheet and restores the record. For the
// catalogue {7, 3} the count becomes 2, the start page 0 and the first two entries 7 and 3; later
// entries keep their old values, which the count hides.
LONG SheetHarness::ShowPages(const std::vector<WORD>& catalogue, DWORD mode,
                             const DRVDEVMODE* input) {
    MODELREC* m = model();
    // ok_ implies a core, so the model pointer is valid past this test. The size limit keeps the
    // copy inside mrDocPages.
    if (!ok_ || catalogue.empty() || catalogue.size() > MR_PAGELIST) {
        ADD_FAILURE() << "no sheet of " << catalogue.size() << " pages";
        return -1;
    }
    WORD count = m->mrDocPageCount, start = m->mrDocStartPage;
    std::vector<WORD> list(m->mrDocPages, m->mrDocPages + MR_PAGELIST);
    m->mrDocPageCount = static_cast<WORD>(catalogue.size());
    m->mrDocStartPage = 0;
    std::copy(catalogue.begin(), catalogue.end(), m->mrDocPages);
    RebuildTable();
    LONG r = ShowDocumentSheet(mode, input);
    m->mrDocPageCount = count;
    m->mrDocStartPage = start;
    std::copy(list.begin(), list.end(), m->mrDocPages);
    // The table built for the chosen pages would outlive them, so it is rebuilt from the restored
    // lists.
    RebuildTable();
    return r;
}

}  // namespace tqtest
