/*
 * Prints one drawing script in three variants and describes each resulting job from the printer's
 * output file. PrintSampleScripts writes the picture and the script to a folder, then for each
 * variant parses the text, prints it and decodes only the bytes that print added. JobLine and
 * PageLine turn the decoded job and page strings into report lines. The variants differ in the
 * settings put before the shared script and in whether page pictures are requested.
 */
#include "sample_print.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "kesl_decoder.h"
#include "kesl_store_model.h"
#include "printjob/printjob.h"
#include "sample_job.h"
#include "support/attr_strings.h"
#include "winplat_test.h"

namespace tqtools {

namespace {

// Text in a TrueType and a printer-resident face, shapes with dashed and
// wide pens, hatch and solid fills, a clipped fill and a picture.
const char kSampleScript[] =
    "page\n"
    "font 60 700 Arial\n"
    "text 100 100 Printed through a printer DC\n"
    "font 40 400 Courier New\n"
    "text 100 200 TrueType text in a fixed face\n"
    "font 40 400 \xE6\x98\x8E\xE6\x9C\x9D\n"
    "text 100 280 DEVICE FONT LINE\n"
    "pen 5 0 0 0 solid\n"
    "brush solid 255 200 0\n"
    "rect 100 400 800 800\n"
    "pen 0 200 0 0 dash\n"
    "brush hatch 2 0 0 255\n"
    "ellipse 900 400 1600 800\n"
    "pen 10 0 128 0 solid\n"
    "line 100 900 800 900 800 1200\n"
    "brush solid 0 160 160\n"
    "poly 900 900 1600 900 1250 1200\n"
    "bezier 100 1300 400 1200 600 1400 800 1300\n"
    "clip rect 900 1300 1300 1500\n"
    "brush solid 160 0 160\n"
    "rect 800 1250 1600 1600\n"
    "clip none\n"
    "image 100 1700 900 2100 sample.bmp\n"
    "page\n"
    "font 50 400 Arial\n"
    "text 100 100 Second page\n"
    "brush solid 0 0 0\n"
    "rect 100 200 1900 220\n";

// Banded, so that the engine can render each page from its journal (the
// pages then go out as band images).
const char kBanded[] = "set pdBanding 1\n";

// Goes in front of the sample script, because a script's settings must come before its first page.
// Each line needs its own newline, or it would run into the line that follows.
const char kReverseWithStamps[] =
    "set pdReverseOrder 1\n"
    "set pdStampDateOn 1\n"
    "set pdStampUserOn 1\n";

// A 64 x 32 24-bit gradient.
std::vector<BYTE> SampleBmp() {
    // A row takes 64 * 3 = 192 bytes, already a multiple of 4, so the rows need no padding.
    // Another width could need it.
    const int w = 64, h = 32, row = w * 3;
    // The pixels start after a 14-byte file header and a 40-byte info header, 54 in all, which
    // makes the file 54 + 192 * 32 = 6198 bytes. Header fields not set below stay zero, which
    // means uncompressed.
    std::vector<BYTE> f(54 + row * h);
    auto put32 = [&](size_t at, DWORD v) { std::memcpy(&f[at], &v, 4); };
    f[0] = 'B', f[1] = 'M';
    put32(2, static_cast<DWORD>(f.size()));
    put32(10, 54);
    put32(14, 40);
    // The height is positive, so the rows are stored bottom-up and y = 0 is the lowest row of the
    // picture.
    put32(18, w);
    put32(22, h);
    f[26] = 1, f[28] = 24;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            BYTE* p = &f[54 + y * row + 3 * x];
            // Bytes are in blue, green, red order. Both ramps stay within a byte: 63 * 4 = 252 and
            // 31 * 8 = 248.
            p[0] = static_cast<BYTE>(x * 4), p[1] = static_cast<BYTE>(y * 8), p[2] = 200;
        }
    return f;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
    // Binary mode keeps the bitmap's bytes from being changed by newline translation.
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Reads from the offset to the end of the file; a file that cannot be opened gives an empty
// vector.
std::vector<uint8_t> ReadFrom(const std::string& path, uintmax_t offset) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(offset));
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
}

// Takes order and user name from the job string and the copy count from the job header. A string
// that does not parse gives a line with the reason instead of stopping the report. Text beyond the
// buffer is cut off.
std::string JobLine(const char* variant, const kesl::FramedJob& job) {
    tqtest::JobAttributes ja;
    std::string error;
    char b[256];
    if (!tqtest::ParseJobAttributes(job.header.data, &ja, &error)) {
        std::snprintf(b, sizeof b, "%s: job string not understood: %s", variant, error.c_str());
        return b;
    }
    std::snprintf(b, sizeof b, "%s: %zu pages, %u copies, %s order%s%s", variant, job.pages.size(),
                  unsigned(job.header.copies), ja.reverse ? "reverse" : "forward",
                  ja.user ? ", user " : "", ja.user ? ja.user->name.c_str() : "");
    return b;
}

// Joins the output size and rotation from the page string with counts taken from the page's band
// commands. The index is zero-based and printed from 1.
std::string PageLine(size_t index, const kesl::Page& page) {
    tqtest::PageAttributes pa;
    std::string error;
    PageContents n = PageContentsOf(page);
    char b[384];
    if (!tqtest::ParsePageAttributes(page.data, &pa, &error)) {
        std::snprintf(b, sizeof b, "  page %zu: page string not understood: %s", index + 1,
                      error.c_str());
        return b;
    }
    std::snprintf(b, sizeof b,
                  "  page %zu: %s; output %u x %u%s; %zu clips, %zu vectors, %zu span regions, "
                  "%zu text runs, %zu glyphs downloaded, %zu images",
                  index + 1, kesl::Summary(page).c_str(), pa.dimension1, pa.dimension2,
                  pa.rotate ? ", turned" : "", n.clips, n.vectors, n.spans, n.textRuns, n.glyphs,
                  n.images);
    return b;
}

}  // namespace

bool PrintSampleScripts(const std::u16string& printer, const std::string& folder,
                        ScriptJobsReport* report) {
    std::error_code ec;
    // The error code is not tested here: if the folder could not be made, the writes below fail
    // and report it.
    std::filesystem::create_directories(folder, ec);
    std::vector<BYTE> bmp = SampleBmp();
    // The picture must be on disk before printing, since the script's image command names
    // sample.bmp. The variants are parsed from memory, not from sample.tqs.
    if (!WriteFile(folder + "/sample.bmp", std::string(bmp.begin(), bmp.end())) ||
        !WriteFile(folder + "/sample.tqs", kSampleScript)) {
        report->error = "cannot write the sample into " + folder;
        return false;
    }
    const std::string output = winplat::PrinterOutputPath(printer);
    const struct {
        const char* name;
        std::string script;
        const char* stem;
    } variants[] = {
        {"as set", kSampleScript, nullptr},
        {"reverse order with stamps", std::string(kReverseWithStamps) + kSampleScript, nullptr},
        {"as set, banded", std::string(kBanded) + kSampleScript, "sample"}};
    for (const auto& v : variants) {
        // Measured anew for each variant, because every print adds to the same output file and the
        // decoder should see just the latest job.
        uintmax_t before =
            std::filesystem::exists(output, ec) ? std::filesystem::file_size(output, ec) : 0;
        tqprint::Script script;
        tqprint::PrintReport printed;
        // Only the banded variant has a stem, which places its pictures beside the output file
        // under names based on "sample".
        if (v.stem)
            printed.pictureStem =
                std::filesystem::path(output).parent_path().string() + "/" + v.stem;
        // The parser runs first and printing is skipped if it fails. Either step leaves its reason
        // in the report, and lines from earlier variants stay there.
        if (!tqprint::ParseScript(v.script, &script, &report->error) ||
            !tqprint::PrintScript(printer, script, folder, &printed, &report->error))
            return false;
        kesl::Stream s = kesl::Decode(ReadFrom(output, before));
        if (!s.ok() || s.jobs.empty()) {
            report->error = "the job's output is not understood: " + s.error;
            return false;
        }
        for (const kesl::Job& j : s.jobs) {
            kesl::FramedJob job = kesl::Frame(j);
            report->lines.push_back(JobLine(v.name, job));
            for (size_t i = 0; i < job.pages.size(); i++)
                report->lines.push_back(PageLine(i, job.pages[i]));
            // A broken store rule is noted under the variant's name but does not stop the run.
            kesl::StoreReport stores = kesl::CheckStores(job);
            if (!stores.ok())
                report->storeErrors.push_back(std::string(v.name) + ": " + stores.error);
        }
        report->pictures.insert(report->pictures.end(), printed.pictures.begin(),
                                printed.pictures.end());
    }
    // True means that each variant was printed and decoded; callers must look at storeErrors
    // separately.
    return true;
}

}  // namespace tqtools
