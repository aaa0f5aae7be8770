// Jobs on devices of the graphics driver's static library: the real writer
// and option rules behind recording tables (page records as DlPageStart got
// them, the rules' events and duplex-binding questions), a spooler document
// around each job, and the printer's bytes decoded.
#pragma once

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "device_fixture.h"
#include "jobroad.h"
#include "kesl_decoder.h"
#include "modeldata.h"
#include "support/attr_strings.h"

namespace tqtest {

// A page record as the writer received it, with its string.
struct SentPage {
    DLCONTEXT* ctx;
    // A shallow copy: its pPageData still points at the caller's buffer, which may be gone after
    // the call. Read the string from 'data' instead.
    DL_PAGEINFO page;
    std::vector<BYTE> data;
};

// Puts recording functions into the module's writer and option tables. Each notes its call and,
// unless a test sets an answer or leaves forms unplayed, passes it on to the real one. A test
// makes a device with JobDevice, then calls StartDoc, Page or Pages, and EndDoc, and reads the
// records or the decoded Jobs().
class JobTest : public DeviceTest {
protected:
    void SetUp() override {
        // The base comes first: the module whose tables are changed below has to be loaded.
        DeviceTest::SetUp();
        // The recorders are static functions without a 'this' and reach the test through this
        // pointer, so it is set before they are installed.
        current_ = this;
        realDl_ = reinterpret_cast<const DLFUNCTIONS*>(m_->pDlTable);
        // The whole table is copied and four entries replaced; the others still lead straight to
        // the real writer.
        dl_ = *realDl_;
        dl_.pfnDlJobStart = JobStart;
        dl_.pfnDlPageStart = PageStart;
        dl_.pfnDlPageEnd = PageEnd;
        dl_.pfnDlPlayOverlay = PlayOverlay;
        savedDl_ = m_->pDlTable;
        m_->pDlTable = reinterpret_cast<void**>(&dl_);
        savedUi_ = m_->pUiTable;
        std::copy(savedUi_, savedUi_ + UIF_SLOT_COUNT, ui_);
        ui_[UIF_SLOT_FILTER] = reinterpret_cast<void*>(Filter);
        ui_[UIF_SLOT_GETDUPLEXBIND] = reinterpret_cast<void*>(DuplexBind);
        ui_[UIF_SLOT_EXECOVERLAY] = reinterpret_cast<void*>(ExecOverlay);
        m_->pUiTable = ui_;
        winplat::ClearPrinterWrites();
    }
    void TearDown() override {
        // A test that stopped between StartDoc and EndDoc leaves the spooler's document open; it
        // is closed while the printer handle is still there.
        if (docOpen_) EndDocPrinter(printer_);
        // The replacement tables are members of this object, so the module must get its own back
        // before they vanish and before the base tears down.
        m_->pDlTable = savedDl_;
        m_->pUiTable = savedUi_;
        current_ = nullptr;
        DeviceTest::TearDown();
    }

    // The model data file's words, as a model would have them.
    void SetDataWord(DWORD offset, DWORD value) {
        // Stored low byte first: 0x00010203 becomes 03 02 01 00. Only the loaded copy changes, not
        // the file, and the offset is in bytes and not checked.
        for (int i = 0; i < 4; i++)
            m_->pDataFile->abHeader[offset + i] = static_cast<BYTE>(value >> (8 * i));
    }
    void SetPageFeatures(DWORD value) { SetDataWord(MDF_FEATURES2, value); }

    // A device enabled with the printer's defaults at 600 dpi.
    PDEV* JobDevice() {
        DRVDEVMODE d = Settings();
        return Enable(&d);
    }
    SURFOBJ* Surface(PDEV* dev) {
        SURFOBJ& so = surfaces_.emplace_back();
        so.dhpdev = reinterpret_cast<DHPDEV>(dev);
        return &so;
    }
    // Gives the device's existing surface or makes its first, so that every call of a job hands
    // the driver the same SURFOBJ.
    SURFOBJ* SurfaceOf(PDEV* dev) {
        for (SURFOBJ& so : surfaces_)
            if (so.dhpdev == reinterpret_cast<DHPDEV>(dev)) return &so;
        return Surface(dev);
    }

    // The spooler's document and the driver's job on it.
    BOOL StartDoc(PDEV* dev, LPCWSTR name = u"Job test") {
        // Opened once: a further StartDoc before EndDoc, for this or another device, runs under
        // the same spooler job id.
        if (!docOpen_) {
            DOC_INFO_1W info{const_cast<LPWSTR>(name), nullptr, nullptr};
            jobId_ = StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&info));
            EXPECT_NE(jobId_, 0u);
            docOpen_ = jobId_ != 0;
        }
        return DrvStartDoc(m_, SurfaceOf(dev), const_cast<LPWSTR>(name), jobId_);
    }
    BOOL Page(PDEV* dev) {
        // A page that fails to start is not sent.
        return DrvStartPage(m_, SurfaceOf(dev)) && DrvSendPage(m_, SurfaceOf(dev));
    }
    BOOL Pages(PDEV* dev, int n) {
        for (int i = 0; i < n; i++)
            if (!Page(dev)) return FALSE;
        return TRUE;
    }
    BOOL EndDoc(PDEV* dev) {
        // The driver ends its job first, since what it still writes has to reach an open document.
        // Its result is the one returned.
        BOOL ok = DrvEndDoc(m_, SurfaceOf(dev), 0);
        if (docOpen_) EndDocPrinter(printer_);
        docOpen_ = false;
        return ok;
    }

    // Everything WritePrinter wrote, cut into jobs and framed.
    static std::vector<BYTE> Output() {
        // Joined before decoding, because the boundaries between writes say nothing about where a
        // command ends.
        std::vector<BYTE> all;
        for (const auto& w : winplat::PrinterWrites()) all.insert(all.end(), w.begin(), w.end());
        return all;
    }
    static std::vector<kesl::FramedJob> Jobs() {
        kesl::Stream s = kesl::Decode(Output());
        EXPECT_TRUE(s.ok()) << s.error;
        std::vector<kesl::FramedJob> jobs;
        for (const kesl::Job& j : s.jobs) {
            jobs.push_back(kesl::Frame(j));
            EXPECT_EQ(jobs.back().error, "");
        }
        return jobs;
    }
    static PageAttributes PageString(const std::vector<BYTE>& data) {
        PageAttributes a;
        std::string error;
        // A string that cannot be parsed fails the test but does not stop it; the attributes may
        // then be incomplete.
        EXPECT_TRUE(ParsePageAttributes(data, &a, &error)) << error;
        return a;
    }
    static JobAttributes JobString(const std::vector<BYTE>& data) {
        JobAttributes a;
        std::string error;
        EXPECT_TRUE(ParseJobAttributes(data, &a, &error)) << error;
        return a;
    }

    // The writer calls in order: J job start, S page start, E page end, O
    // form or stored page played (passed on only with playForms_: most
    // tests have no form file).
    std::string calls_;
    std::vector<DL_JOBINFO> jobRecords_;
    // Kept apart from the records, whose copied name pointers may not outlive the call.
    std::vector<std::string> jobNames_;
    std::vector<SentPage> pages_;
    std::vector<int> events_;
    std::vector<int> bindFlags_;
    int execOverlays_ = 0;
    // From 0 up, the value is returned as it is and the real rules are not asked.
    int bindAnswer_ = -1;  // -1: the rules answer
    bool playForms_ = false;
    DWORD jobId_ = 0;

private:
    static LONG JobStart(DLCONTEXT* ctx, DL_JOBINFO* job) {
        // Noted before the call is passed on, so a job start that the writer refuses is recorded
        // too.
        current_->calls_ += 'J';
        current_->jobRecords_.push_back(*job);
        current_->jobNames_.push_back(job->pszDocName ? job->pszDocName : "(none)");
        return current_->realDl_->pfnDlJobStart(ctx, job);
    }
    static LONG PageEnd(DLCONTEXT* ctx, DL_ENDINFO* end) {
        current_->calls_ += 'E';
        return current_->realDl_->pfnDlPageEnd(ctx, end);
    }
    static LONG PlayOverlay(DLCONTEXT* ctx, DL_PAGEINFO* page, LPCWSTR form, LONG n,
                            const LONG* offset, const RECTL* clip, LONG check) {
        current_->calls_ += 'O';
        if (!current_->playForms_) return 0;
        return current_->realDl_->pfnDlPlayOverlay(ctx, page, form, n, offset, clip, check);
    }
    static LONG PageStart(DLCONTEXT* ctx, DL_PAGEINFO* page) {
        current_->calls_ += 'S';
        // Copied before the real writer runs, so the record shows what the driver sent even if the
        // writer changes it. A null or empty string leaves 'data' empty.
        SentPage sent{ctx, *page, {}};
        if (page->pPageData && page->cbPageData > 0)
            sent.data.assign(page->pPageData, page->pPageData + page->cbPageData);
        current_->pages_.push_back(sent);
        return current_->realDl_->pfnDlPageStart(ctx, page);
    }
    static DRVDEVMODE* WINAPI Filter(DRVDEVMODE* record, int event) {
        current_->events_.push_back(event);
        // Goes through the saved table: the module's current one holds this very function and
        // would call it without end.
        return reinterpret_cast<PFN_UI_FILTER>(current_->savedUi_[UIF_SLOT_FILTER])(record, event);
    }
    static int WINAPI DuplexBind(DRVDEVMODE* record, int orientation, int binding, int flag) {
        current_->bindFlags_.push_back(flag);
        if (current_->bindAnswer_ >= 0) return current_->bindAnswer_;
        return reinterpret_cast<PFN_UI_GETDUPLEXBIND>(current_->savedUi_[UIF_SLOT_GETDUPLEXBIND])(
            record, orientation, binding, flag);
    }
    static DRVDEVMODE* WINAPI ExecOverlay(DRVDEVMODE* record, LPVOID printer) {
        current_->execOverlays_++;
        return reinterpret_cast<PFN_UI_EXECOVERLAY>(current_->savedUi_[UIF_SLOT_EXECOVERLAY])(
            record, printer);
    }

    static inline JobTest* current_ = nullptr;
    const DLFUNCTIONS* realDl_ = nullptr;
    DLFUNCTIONS dl_{};
    void** savedDl_ = nullptr;
    void** savedUi_ = nullptr;
    void* ui_[UIF_SLOT_COUNT] = {};
    // A deque keeps its elements in place as it grows, so the SURFOBJ pointers already handed out
    // stay valid; a vector would move them.
    std::deque<SURFOBJ> surfaces_;
    bool docOpen_ = false;
};

}  // namespace tqtest
