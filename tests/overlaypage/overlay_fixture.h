// Form files for the Overlay page's tests: written field by field with the
// writer's own header layout, or recorded by the writer module in a one-page
// recording job; and the checks' context with the settings they fit.
#pragma once

#include <cstring>
#include <filesystem>
#include <string>

#include "checks_fixture.h"
#include "formfile.h"
#include "paper.h"
#include "support/temp_root.h"
#include "utils.h"
#include "winspool.h"

namespace overlaytest {

// The page record's values of a hand-made form.
struct FormSpec {
    DWORD format = FORMFILE_FINISHED;
    DWORD paper = 9;
    LONG angle = 0;
    DWORD orientation = 1;
    DWORD xdpi = 600, ydpi = 600;
    DWORD colour = 1;
    DWORD bits = 1;
    std::string name = "form";
    bool nameTerminated = true;
    size_t length = 0;  // bytes kept; 0 keeps the whole file
    DWORD pageOffset = 1024;
};

inline std::string FormBytes(const FormSpec& f) {
    FORMFILEHEADER h{};
    std::memcpy(h.fhSignature, FORMFILE_SIGNATURE, sizeof FORMFILE_SIGNATURE - 1);
    h.fhFormat = f.format;
    h.fhPages = 1;
    h.fhPageOffset = f.pageOffset;
    std::memset(h.fhJobName, 0, sizeof h.fhJobName);
    std::memcpy(h.fhJobName, f.name.data(), std::min(f.name.size(), sizeof h.fhJobName));
    if (!f.nameTerminated) std::memset(h.fhReserved148, 'Z', sizeof h.fhReserved148);
    FORMPAGEINFO p{};
    p.fpPaper = f.paper;
    p.fpAngle = f.angle;
    p.fpOrient = f.orientation;
    p.fpXDpi = f.xdpi;
    p.fpYDpi = f.ydpi;
    p.fpColor = f.colour;
    p.fpBits = f.bits;
    std::string bytes(1024 + sizeof p, '\0');
    std::memcpy(bytes.data(), &h, sizeof h);
    std::memcpy(bytes.data() + 1024, &p, sizeof p);
    if (f.length) bytes.resize(f.length);
    return bytes;
}

class OverlayTest : public checkstest::ChecksTest {
protected:
    static constexpr char16_t kForm[] = u"C:\\forms\\form.vof";

    void SetUp() override {
        ChecksTest::SetUp();
        Settings();
    }
    // The checks' plain state printing with a form, on A4 portrait at 600
    // dpi, monochrome at one bit.
    void Settings() {
        Plain();
        rec_->dm.dmPrintQuality = 600;
        rec_->dm.dmYResolution = 600;
        rec_->dm.dmColor = 1;
        rec_->pd.pdMonoBits = 1;
        rec_->pd.pdColorBits = 8;
        rec_->pd.pdOverlayOn = 1;
        rec_->pd.pdOverlayMode = 1;
        rec_->pd.pdScaleOn = rec_->pd.pdNupOn = rec_->pd.pdPosterMode = 0;
        Name(kForm);
    }
    void Name(const std::u16string& path) {
        std::memset(rec_->pd.pdOverlayFile, 0, sizeof rec_->pd.pdOverlayFile);
        std::memcpy(rec_->pd.pdOverlayFile, path.data(), path.size() * sizeof(char16_t));
    }
    void Write(const FormSpec& f, const std::u16string& path = kForm) {
        WriteBytes(FormBytes(f), path);
    }
    void WriteBytes(const std::string& bytes, const std::u16string& path = kForm) {
        std::string host = winplat::HostPath(path);
        std::filesystem::create_directories(std::filesystem::path(host).parent_path());
        tqtest::WriteHostFile(host, bytes);
    }
    // The feed code of the A4 paper the settings feed, and the angle of a
    // portrait form that fits it.
    DWORD FeedCode() const { return LOWORD(DmGetFeedCode(ctx_->ucGlobals, rec_.get(), 9)); }
    LONG FittingAngle() const { return FeedCode() == 0 ? 0 : 90; }
};

}  // namespace overlaytest
