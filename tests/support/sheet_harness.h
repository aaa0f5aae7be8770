// A harness that shows the user interface's property sheets as a user sees
// them and plays a user's steps on them: the document and device sheets of
// the sheet entry points through the window system's host library, or a
// document sheet of chosen catalogue pages. The core is built in the test's
// process from the modules installed into the current root, with the
// self-naming language library as its language library, so that every text
// a page shows reads as its string number.
//
// Steps are queued first and run while the sheet is open, in order, each
// time its loop goes idle; reads happen in Check steps, while the controls
// and the context still exist. The last step closes the sheet (Ok, Cancel).
#pragma once

#include <windows.h>
#include <winddiui.h>

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "devmode.h"
#include "pagetable.h"
#include "sheets.h"
#include "support/temp_root.h"
#include "uicontext.h"
#include "winplat_test.h"

namespace tqtest {

// Where the harness takes its files from: the built modules, the source tree
// (its data/ folder) and the self-naming language library.
struct SheetFiles {
    std::string moduleDir;
    std::string sourceDir;
    std::string languageLibrary;
};

#if defined(TQ_MODULE_DIR) && defined(TQ_SOURCE_DIR) && defined(TQ_LANGCHK_DLL)
// The files of the test target that includes this header.
inline SheetFiles DefaultSheetFiles() { return {TQ_MODULE_DIR, TQ_SOURCE_DIR, TQ_LANGCHK_DLL}; }
#endif

// The open sheet (or a modal dialog on top of it) as a Check step sees it.
// A control is looked up in the window, else in the sheet's current page.
class SheetView {
public:
    SheetView(HWND window, PUICONTEXT context) : window_(window), context_(context) {}

    HWND window() const { return window_; }
    // The current page of a sheet (NULL for a dialog) and its index.
    HWND Page() const;
    int PageIndex() const;
    HWND Control(int id) const;  // NULL when there is none (a test failure is added)

    std::u16string Text(int id) const;
    UINT CheckState(int id) const;  // BST_UNCHECKED, BST_CHECKED, BST_INDETERMINATE
    // The selected item of a list or combo box, -1 for none, and its data.
    int Selection(int id) const;
    LONG_PTR SelectionData(int id) const;
    int ItemCount(int id) const;
    LONG Value(int id) const;  // ZCM_GETVALUE of a custom control
    bool Enabled(int id) const;
    bool Visible(int id) const;  // the control's own WS_VISIBLE

    // The context of the sheet, its working and committed records.
    PUICONTEXT Context() const { return context_; }
    DRVDEVMODE& Working() const;
    DRVDEVMODE& Committed() const;
    // Indexes of the pages that reported PSM_CHANGED not yet applied.
    std::vector<int> ChangedPages() const;

private:
    HWND Sheet() const;
    HWND window_;
    PUICONTEXT context_;
};

class SheetHarness {
public:
    using CheckFn = std::function<void(const SheetView&)>;

    // Installs the controls library, the watermark module, the host library,
    // the data files and the language library into the current root, adds
    // and opens the printer and builds the core with this build's model
    // record (language code 0). Failures are test failures; ok() tells.
    SheetHarness(const SheetFiles& files, const std::u16string& printer = u"Page Printer");
    ~SheetHarness();
    SheetHarness(const SheetHarness&) = delete;
    SheetHarness& operator=(const SheetHarness&) = delete;

    bool ok() const { return ok_; }
    DRVGLOBALS* core() { return core_; }
    MODELREC* model() { return core_ ? core_->pModelRec : nullptr; }
    HANDLE printer() const { return printer_; }
    const std::u16string& printerName() const { return printerName_; }
    // The caption the host gives the sheets of the printer.
    std::u16string SheetCaption() const { return printerName_ + u" Properties"; }
    PAGETABLE* pages() { return table_; }

    // Another model's record into the core (the page table is rebuilt):
    // this build's record with the name of model index 1 to 12, or a whole
    // record. The language code stays as it was.
    void UseModel(int index);
    void UseModelRecord(const MODELREC& record);

    // Steps of the next sheet.
    SheetHarness& Click(int id);
    SheetHarness& Type(int id, const std::u16string& text);
    SheetHarness& SetText(int id, const std::u16string& text);
    SheetHarness& Keys(std::vector<UINT> keys);
    SheetHarness& Choose(int id, int index);
    SheetHarness& ChooseData(int id, LONG_PTR data);
    // Presses the up (steps > 0) or down arrow of spin box id, once a step.
    SheetHarness& Spin(int id, int steps);
    SheetHarness& SwitchPage(int index);
    SheetHarness& Ok();
    SheetHarness& Cancel();
    SheetHarness& Apply();  // the Apply button, where the sheet shows one
    SheetHarness& Check(CheckFn check);
    SheetHarness& Step(const winplat::ModalStep& step);

    // A Check as a step of a modal dialog's script (ScriptDialog).
    winplat::ModalStep CheckStep(CheckFn check);
    // Answers of what a page opens: the next message box; a file dialog or
    // another modal dialog by its template of the controls library.
    void AnswerMessageBox(int answer);
    void AnswerFileDialog(WORD templateNumber, const std::u16string& path, int button = IDOK);
    void ScriptDialog(WORD templateNumber, std::vector<winplat::ModalStep> steps);

    // Shows a sheet with the steps queued, which are used up: the host
    // library's result. The document sheets copy into output() (a current
    // record of the driver marked with dmCopies 0 before) when the mode asks.
    LONG ShowDocumentSheet(DWORD mode = DM_PROMPT | DM_COPY, const DRVDEVMODE* input = nullptr);
    LONG ShowDeviceSheet(WORD flags = 0);
    // The document sheet of the catalogue pages given (PAGECATALOG indexes),
    // the first one shown first; the model's own lists come back after.
    LONG ShowPages(const std::vector<WORD>& catalogue, DWORD mode = DM_PROMPT | DM_COPY,
                   const DRVDEVMODE* input = nullptr);

    // What the last sheet left.
    const DRVDEVMODE& output() const { return output_; }
    DWORD storedResult() const { return stored_; }  // the host's stored Result
    const std::vector<std::string>& failures() const { return failures_; }
    const std::vector<winplat::MessageBoxCall>& messageBoxes() const { return boxes_; }
    const std::vector<winplat::HelpCall>& helpCalls() const { return help_; }

private:
    static LONG CALLBACK DocumentSheets(PPROPSHEETUI_INFO info, LPARAM lParam);
    static LONG CALLBACK DeviceSheets(PPROPSHEETUI_INFO info, LPARAM lParam);
    static void RunCheck(HWND window, void* check);
    static void PressSpin(HWND window, void* step);
    LONG Show(PFNPROPSHEETUI sheets, void* header);
    bool Install(const SheetFiles& files);
    bool BuildCore();
    void ReleaseCore();
    void RebuildTable();

    struct SpinPress {
        int id;
        int button;
    };

    bool ok_ = false;
    std::u16string printerName_;
    HANDLE printer_ = nullptr;
    DRVGLOBALS* core_ = nullptr;
    PAGETABLE* table_ = nullptr;
    SHEETHOST host_{};
    PUICONTEXT context_ = nullptr;  // of the open sheet
    std::vector<winplat::ModalStep> steps_;
    std::list<CheckFn> checks_;
    std::list<SpinPress> spins_;
    DRVDEVMODE output_{};
    DWORD stored_ = 0;
    std::vector<std::string> failures_;
    std::vector<winplat::MessageBoxCall> boxes_;
    std::vector<winplat::HelpCall> help_;
};

#if defined(TQ_MODULE_DIR) && defined(TQ_SOURCE_DIR) && defined(TQ_LANGCHK_DLL)
// A fixture whose every test has its own root and harness.
class SheetHarnessTest : public RootTest {
protected:
    void SetUp() override {
        sheet_ = std::make_unique<SheetHarness>(DefaultSheetFiles());
        ASSERT_TRUE(sheet_->ok());
    }
    void TearDown() override { sheet_.reset(); }
    std::unique_ptr<SheetHarness> sheet_;
};
#endif

}  // namespace tqtest
