// A form recorder on the writer fixture's printer, and its form file read
// back with the independent record-file reader.
#pragma once

#include <string>
#include <vector>

#include "record_file.h"
#include "writer_fixture.h"

namespace tqtest {

class FormTest : public WriterTest {
protected:
    void TearDown() override {
        if (ctx_) dl_->pfnDlTerminate(ctx_);
        WriterTest::TearDown();
    }
    DLCONTEXT* Form(LPCWSTR file = u"form.vsp", LPCWSTR workDir = nullptr) {
        info_ = DL_INITINFO{DLI_KIND_OVERLAY, 5, limits_, printer_, 0x2A, workDir, file};
        return dl_->pfnDlInitialize(&info_);
    }
    // Opens a form recorder and starts its job and first page.
    void Start(LPCWSTR file = u"form.vsp") {
        ctx_ = Form(file);
        ASSERT_NE(ctx_, nullptr);
        DL_JOBINFO job = Job();
        ASSERT_EQ(dl_->pfnDlJobStart(ctx_, &job), 0);
        DL_PAGEINFO page = A4();
        ASSERT_EQ(dl_->pfnDlPageStart(ctx_, &page), 0);
    }
    LONG Finish() {
        dl_->pfnDlPageEnd(ctx_, nullptr);
        return dl_->pfnDlJobEnd(ctx_, nullptr);
    }
    std::vector<uint8_t> FileBytes(const std::string& name = "form.vsp") const {
        std::string s = ReadHostFile(WorkFile(name));
        return std::vector<uint8_t>(s.begin(), s.end());
    }
    recfile::FormFile ReadForm(const std::string& name = "form.vsp") const {
        return recfile::ReadFormFile(FileBytes(name));
    }
    // Finishes the job and returns the one recorded record.
    recfile::Record Only() {
        EXPECT_EQ(Finish(), 0);
        recfile::FormFile f = ReadForm();
        EXPECT_TRUE(f.ok()) << f.error;
        EXPECT_EQ(f.records.size(), 1u);
        return f.records.empty() ? recfile::Record{} : f.records[0];
    }

    DLCONTEXT* ctx_ = nullptr;
};

}  // namespace tqtest
