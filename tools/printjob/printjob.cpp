/*
 * Prints a page script, a text file or a bitmap, all three through one drawing path. PrintText and
 * PrintBmp build a small Script of their own, so Document draws Commands whatever the source was.
 * The order matters: images a job uses are read first, Document::Open makes the DC and learns its
 * resolution, Printable needs that resolution to lay out text or a bitmap, and Print then runs the
 * pages. Positions stay in 0.1 mm until a drawing call turns them into device units. Messages
 * travel up through *error, while Document's destructor cleans up on each way out.
 */
#include "printjob.h"

#include <winspool.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <vector>

#include "bmpfile.h"
#include "winplat_test.h"

namespace tqprint {

namespace {

constexpr LONG kMargin = 200;     // text margins, 0.1 mm
constexpr LONG kTextHeight = 35;  // text font height, 0.1 mm
constexpr LONG kLineStep = 50;    // text line step, 0.1 mm
constexpr int kTabStop = 8;

// The product is taken in 64 bits and the division drops the fraction. An inch has 254 tenths of a
// millimetre, so 200 (20 mm) at 600 dpi is 200 * 600 / 254 = 472 pixels.
LONG Scale(LONG v, LONG num, LONG den) {
    return static_cast<LONG>(static_cast<long long>(v) * num / den);
}

bool Fail(std::string* error, const std::string& what) {
    *error = what;
    return false;
}

std::string CallFailed(const char* call, int line = 0) {
    std::string where = line ? "line " + std::to_string(line) + ": " : std::string();
    return where + call + " failed (error " + std::to_string(GetLastError()) + ")";
}

// UTF-8 to UTF-16.
std::u16string Wide(const std::string& s) {
    // The first call asks for the length, the second converts. Empty input and a failed call both
    // give an empty string.
    std::u16string w;
    int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    if (n <= 0) return w;
    w.resize(static_cast<size_t>(n));
    MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
    return w;
}

using Images = std::map<std::string, BmpImage>;

// One document on one printer DC; whatever is left open is aborted and the
// DC deleted when it goes.
class Document {
public:
    ~Document() {
        // The abort needs a live DC, so it comes before DeleteDC. inDoc_ is true from a successful
        // StartDocW until Print gets to EndDoc.
        if (inDoc_) AbortDoc(dc_);
        if (dc_) DeleteDC(dc_);
    }

    bool Open(const std::u16string& printer, const std::vector<Setting>& settings,
              std::string* error) {
        auto* name = const_cast<LPWSTR>(printer.c_str());
        // With mode 0 the call returns the bytes the record needs. A driver may keep private data
        // behind the DEVMODEW, so sizeof could be too small.
        LONG cb = DocumentPropertiesW(nullptr, nullptr, name, nullptr, nullptr, 0);
        if (cb <= 0) return Fail(error, CallFailed("DocumentPropertiesW"));
        std::vector<BYTE> record(static_cast<size_t>(cb));
        auto* dm = reinterpret_cast<DEVMODEW*>(record.data());
        if (DocumentPropertiesW(nullptr, nullptr, name, dm, nullptr, DM_OUT_BUFFER) != IDOK)
            return Fail(error, CallFailed("DocumentPropertiesW"));
        // The settings overwrite the driver's defaults in place. The record's real size lets
        // ApplySettings refuse a field that lies beyond it.
        if (!ApplySettings(settings, dm, record.size()))
            return Fail(error, "the printer's settings record has no driver part to set");
        dc_ = CreateDCW(u"WINSPOOL", name, nullptr, dm);
        if (!dc_) return Fail(error, CallFailed("CreateDCW"));
        dpiX_ = GetDeviceCaps(dc_, LOGPIXELSX);
        dpiY_ = GetDeviceCaps(dc_, LOGPIXELSY);
        // Printable divides by both values, so a zero must not get past this point. On failure the
        // DC made above is left to the destructor.
        if (dpiX_ <= 0 || dpiY_ <= 0) return Fail(error, "the printer reports no resolution");
        return true;
    }

    // The printable area in 0.1 mm.
    SIZE Printable() const {
        // The reverse of X and Y: 4800 pixels at 600 dpi are 4800 * 254 / 600 = 2032, or 203.2 mm.
        return {Scale(GetDeviceCaps(dc_, HORZRES), 254, dpiX_),
                Scale(GetDeviceCaps(dc_, VERTRES), 254, dpiY_)};
    }

    // Needs a successful Open. A page that fails ends the loop with inDoc_ still true, which is
    // what makes the destructor abort the document.
    bool Print(const Script& script, const Images& images, PrintReport* report,
               std::string* error) {
        DOCINFOW doc{sizeof(DOCINFOW), u"tqprint", nullptr, nullptr, 0};
        if (StartDocW(dc_, &doc) <= 0) return Fail(error, CallFailed("StartDocW"));
        inDoc_ = true;
        for (const auto& page : script.pages) {
            if (StartPage(dc_) <= 0) return Fail(error, CallFailed("StartPage"));
            bool drawn = DrawPage(page, images, error);
            // The picture is taken between the last drawing call and EndPage. Failing to make one
            // does not stop the print.
            if (drawn && !report->pictureStem.empty()) SavePicture(report);
            // EndPage is called after a failed drawing too, but its own failure is then passed
            // over so that *error keeps the drawing's message.
            if (EndPage(dc_) <= 0 && drawn) return Fail(error, CallFailed("EndPage"));
            if (!drawn) return false;
            report->pages++;
        }
        // Cleared first, so the destructor does not abort a document that EndDoc has already been
        // asked to close.
        inDoc_ = false;
        if (EndDoc(dc_) <= 0) return Fail(error, CallFailed("EndDoc"));
        return true;
    }

private:
    // The page as the engine renders it from the DC's journal; nothing on a
    // DC that keeps none.
    void SavePicture(PrintReport* report) {
        HSURF page = winplat::RenderPrinterPage(dc_);
        if (!page) return;
        SURFOBJ* so = EngLockSurface(page);
        // `pages` is raised after EndPage, so the open page is pages + 1 and a fresh report starts
        // with _page1.png. Print does not reset the count, so a report used for two documents goes
        // on numbering.
        std::string path =
            report->pictureStem + "_page" + std::to_string(report->pages + 1) + ".png";
        if (so && winplat::WriteBitmapPng(so, nullptr, path)) report->pictures.push_back(path);
        // The surface is unlocked before it is deleted, and the lock may have failed although the
        // surface exists.
        if (so) EngUnlockSurface(so);
        EngDeleteSurface(page);
    }

    LONG X(LONG v) const { return Scale(v, dpiX_, 254); }
    LONG Y(LONG v) const { return Scale(v, dpiY_, 254); }

    std::vector<POINT> Points(const std::vector<LONG>& n, size_t from = 0) const {
        std::vector<POINT> p;
        for (size_t i = from; i + 1 < n.size(); i += 2) p.push_back({X(n[i]), Y(n[i + 1])});
        return p;
    }

    // Selects `object`, deleting the one of the same kind this page made.
    bool Select(HGDIOBJ object, HGDIOBJ* made) {
        // Select owns `object` from here on: it ends up in *made or is deleted. Null comes from a
        // failed create call and makes the command fail.
        if (!object) return false;
        if (!SelectObject(dc_, object)) {
            DeleteObject(object);
            return false;
        }
        // The old object goes after the new one has taken its place, since an object still
        // selected into a DC must not be deleted.
        if (*made) DeleteObject(*made);
        *made = object;
        return true;
    }

    HGDIOBJ MakePen(const Command& c) {
        // The names have to match kPenStyles in script.cpp: a style added to that list alone would
        // pass the parser and be drawn solid here.
        static const std::pair<const char*, DWORD> kStyles[] = {{"solid", PS_SOLID},
                                                                {"dash", PS_DASH},
                                                                {"dot", PS_DOT},
                                                                {"dashdot", PS_DASHDOT},
                                                                {"null", PS_NULL}};
        DWORD style = PS_SOLID;
        for (const auto& s : kStyles)
            if (c.word == s.first) style = s.second;
        COLORREF colour = RGB(c.numbers[1], c.numbers[2], c.numbers[3]);
        // Width 0 gives a cosmetic pen, one pixel wide at any resolution. Wider pens use
        // ExtCreatePen, because CreatePen turns dashed styles solid above one pixel. Their width
        // follows the horizontal resolution: 5 (0.5 mm) at 600 dpi is 11 pixels.
        if (c.numbers[0] == 0) return CreatePen(static_cast<int>(style), 0, colour);
        LOGBRUSH lb{BS_SOLID, colour, 0};
        return ExtCreatePen(PS_GEOMETRIC | style, static_cast<DWORD>(X(c.numbers[0])), &lb, 0,
                            nullptr);
    }

    HGDIOBJ MakeBrush(const Command& c) {
        const std::vector<LONG>& n = c.numbers;
        if (c.word == "solid") return CreateSolidBrush(RGB(n[0], n[1], n[2]));
        return CreateHatchBrush(n[0], RGB(n[1], n[2], n[3]));
    }

    HGDIOBJ MakeFont(const Command& c) {
        LOGFONTW lf{};
        // A negative height asks GDI for the character height; a positive one would mean the cell
        // height, which includes the internal leading.
        lf.lfHeight = -Y(c.numbers[0]);
        lf.lfWeight = c.numbers[1];
        lf.lfCharSet = DEFAULT_CHARSET;
        // Cut to leave room for the end mark: lf starts zeroed, so the unit after the name stays
        // 0.
        std::u16string face = Wide(c.text).substr(0, LF_FACESIZE - 1);
        std::copy(face.begin(), face.end(), lf.lfFaceName);
        return CreateFontIndirectW(&lf);
    }

    bool Clip(const Command& c) {
        if (c.word == "none") return SelectClipRgn(dc_, nullptr) != ERROR;
        const std::vector<LONG>& n = c.numbers;
        HRGN r = CreateRectRgn(X(n[0]), Y(n[1]), X(n[2]), Y(n[3]));
        if (!r) return false;
        // SelectClipRgn works with a copy of the region, so ours can be deleted at once whether or
        // not the call succeeded.
        bool ok = SelectClipRgn(dc_, r) != ERROR;
        DeleteObject(r);
        return ok;
    }

    bool Image(const Command& c, const Images& images) {
        // at() throws for an unknown name, so an image must have been loaded under the exact text
        // of its command.
        const BmpImage& im = images.at(c.text);
        const std::vector<LONG>& n = c.numbers;
        // The size is the difference of two scaled edges, not a scaled size, so neighbours meet
        // without a gap. At 600 dpi, 101 to 202 runs from pixel 238 to 477, 239 wide, though 101
        // alone scales to 238.
        return StretchDIBits(dc_, X(n[0]), Y(n[1]), X(n[2]) - X(n[0]), Y(n[3]) - Y(n[1]), 0, 0,
                             im.width, im.height, im.bits.data(), im.Info(), DIB_RGB_COLORS,
                             SRCCOPY) != 0;
    }

    // Carries out one command; false means that its GDI call failed. The numbers are indexed
    // without a check, so a Command built in code must hold the counts that ParseScript asks for.
    bool Draw(const Command& c, const Images& images) {
        const std::vector<LONG>& n = c.numbers;
        switch (c.op) {
        case Op::Pen: return Select(MakePen(c), &pen_);
        case Op::Brush:
            // A stock brush is not ours to delete, so it bypasses Select. brush_ keeps the earlier
            // brush until the next Select or the end of the page.
            if (c.word == "none") return SelectObject(dc_, GetStockObject(NULL_BRUSH));
            return Select(MakeBrush(c), &brush_);
        case Op::TextColor: return SetTextColor(dc_, RGB(n[0], n[1], n[2])) != CLR_INVALID;
        case Op::Rect: return Rectangle(dc_, X(n[0]), Y(n[1]), X(n[2]), Y(n[3]));
        case Op::Ellipse: return Ellipse(dc_, X(n[0]), Y(n[1]), X(n[2]), Y(n[3]));
        case Op::Line: {
            auto p = Points(n);
            return Polyline(dc_, p.data(), static_cast<int>(p.size()));
        }
        case Op::Poly: {
            auto p = Points(n);
            return Polygon(dc_, p.data(), static_cast<int>(p.size()));
        }
        case Op::Bezier: {
            auto p = Points(n);
            return PolyBezier(dc_, p.data(), static_cast<DWORD>(p.size()));
        }
        case Op::Clip: return Clip(c);
        case Op::Font: return Select(MakeFont(c), &font_);
        case Op::Text: {
            std::u16string t = Wide(c.text);
            return TextOutW(dc_, X(n[0]), Y(n[1]), t.c_str(), static_cast<int>(t.size()));
        }
        case Op::Image: return Image(c, images);
        }
        return false;
    }

    bool DrawPage(const std::vector<Command>& page, const Images& images, std::string* error) {
        // Pages start from the same state: black text with no filled background behind it.
        SetBkMode(dc_, TRANSPARENT);
        SetTextColor(dc_, RGB(0, 0, 0));
        bool ok = true;
        for (const Command& c : page) {
            // The message is made at once, before the clean-up below can change the last error.
            // The rest of the page is skipped.
            if (!Draw(c, images)) {
                *error = CallFailed("drawing", c.line);
                ok = false;
                break;
            }
        }
        // The page's own objects go with it; the DC keeps the stock ones.
        SelectObject(dc_, GetStockObject(BLACK_PEN));
        SelectObject(dc_, GetStockObject(WHITE_BRUSH));
        SelectObject(dc_, GetStockObject(SYSTEM_FONT));
        SelectClipRgn(dc_, nullptr);
        for (HGDIOBJ* made : {&pen_, &brush_, &font_}) {
            // The handles are nulled afterwards, or the next page's first Select would delete them
            // a second time.
            if (*made) DeleteObject(*made);
            *made = nullptr;
        }
        return ok;
    }

    HDC dc_ = nullptr;
    bool inDoc_ = false;
    int dpiX_ = 0, dpiY_ = 0;
    HGDIOBJ pen_ = nullptr, brush_ = nullptr, font_ = nullptr;
};

bool LoadImages(const Script& script, const std::string& baseDir, Images* images,
                std::string* error) {
    for (const auto& page : script.pages)
        for (const Command& c : page) {
            // The key is the name as the script writes it, because Document::Image looks it up
            // that way. A name used again is not read again.
            if (c.op != Op::Image || images->count(c.text)) continue;
            std::string path =
                c.text[0] == '/' || baseDir.empty() ? c.text : baseDir + "/" + c.text;
            BmpImage image;
            if (!ReadBmpFile(path, &image, error)) {
                *error = "line " + std::to_string(c.line) + ": " + *error;
                return false;
            }
            (*images)[c.text] = std::move(image);
        }
    return true;
}

// Lines cut to `columns` characters, tabs expanded; a form feed ends a page.
std::vector<std::vector<std::u16string>> PageLines(const std::string& text, size_t columns,
                                                   size_t rows) {
    // `columns` must be at least 1, or the cutting loop below would never move on. One page exists
    // from the start, so empty text still prints a blank page.
    std::vector<std::vector<std::u16string>> pages(1);
    auto push = [&](const std::u16string& line) {
        // A page is added when a line needs it, not when the last row fills, so a text of exactly
        // `rows` lines makes one page.
        if (pages.back().size() == rows) pages.emplace_back();
        pages.back().push_back(line);
    };
    std::istringstream in(text);
    std::string raw;
    while (std::getline(in, raw)) {
        std::u16string line;
        for (char16_t ch : Wide(raw)) {
            if (ch == u'\r') continue;
            if (ch == u'\f') {
                // Text before the form feed stays on the old page. If nothing follows it on the
                // same line, the new page begins with a blank row.
                if (!line.empty()) push(line);
                line.clear();
                pages.emplace_back();
                continue;
            }
            if (ch == u'\t') {
                // Fills up to the next multiple of 8: 5 spaces after 3 characters, 8 more after 8.
                line.append(kTabStop - line.size() % kTabStop, u' ');
            } else {
                line.push_back(ch);
            }
        }
        // An empty line makes no pass through the loop below, so it gets its row here. At 77
        // columns, a line of 200 becomes rows of 77, 77 and 46.
        if (line.empty()) push(line);
        for (size_t at = 0; at < line.size(); at += columns) push(line.substr(at, columns));
    }
    return pages;
}

// Back to UTF-8, since Draw passes a command's text through Wide again.
std::string Narrow(const std::u16string& w) {
    int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0,
                                nullptr, nullptr);
    std::string s(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr,
                            nullptr);
    return s;
}

// `tail` must be in lower case, because the characters of `s` alone are lowered: "A.BMP" ends with
// ".bmp".
bool EndsWith(const std::string& s, const char* tail) {
    std::string t(tail);
    if (s.size() < t.size()) return false;
    return std::equal(t.rbegin(), t.rend(), s.rbegin(), [](char a, char b) {
        return a == std::tolower(static_cast<unsigned char>(b));
    });
}

}  // namespace

bool PrintScript(const std::u16string& printer, const Script& script, const std::string& baseDir,
                 PrintReport* report, std::string* error) {
    Images images;
    // Done before the DC is opened, so a picture that cannot be read stops the job before a
    // document starts.
    if (!LoadImages(script, baseDir, &images, error)) return false;
    Document doc;
    return doc.Open(printer, script.settings, error) && doc.Print(script, images, report, error);
}

bool PrintText(const std::u16string& printer, const std::string& text, PrintReport* report,
               std::string* error) {
    Document doc;
    if (!doc.Open(printer, {}, error)) return false;
    SIZE area = doc.Printable();
    LONG width = area.cx - 2 * kMargin, height = area.cy - 2 * kMargin;
    // These limits keep both counts below at 1 or more, as PageLines needs: 35 * 10 / 210 is 1
    // column and 50 / 50 is 1 row. A usable width of 1632 gives 16320 / 210 = 77 columns.
    if (width < kTextHeight || height < kLineStep) return Fail(error, "the page is too small");
    // A fixed-pitch character is about 0.6 of its height wide.
    auto columns = static_cast<size_t>(width * 10 / (kTextHeight * 6));
    auto rows = static_cast<size_t>(height / kLineStep);
    Script script;
    for (const auto& lines : PageLines(text, columns, rows)) {
        std::vector<Command> page;
        // DrawPage goes back to the system font after a page, so each page asks for its font anew.
        page.push_back({Op::Font, 0, {kTextHeight, FW_NORMAL}, {}, "Courier New"});
        LONG y = kMargin;
        for (const auto& line : lines) {
            // A blank line needs no command but still moves y down.
            if (!line.empty()) page.push_back({Op::Text, 0, {kMargin, y}, {}, Narrow(line)});
            y += kLineStep;
        }
        script.pages.push_back(std::move(page));
    }
    return doc.Print(script, {}, report, error);
}

bool PrintBmp(const std::u16string& printer, const std::string& path, PrintReport* report,
              std::string* error) {
    Images images;
    if (!ReadBmpFile(path, &images[path], error)) return false;
    const BmpImage& im = images[path];
    Document doc;
    if (!doc.Open(printer, {}, error)) return false;
    SIZE area = doc.Printable();
    // As large as the area holds it, its sides in proportion, centred.
    double scale = std::min(double(area.cx) / im.width, double(area.cy) / im.height);
    auto w = static_cast<LONG>(im.width * scale), h = static_cast<LONG>(im.height * scale);
    LONG x = (area.cx - w) / 2, y = (area.cy - h) / 2;
    Script script;
    // The path doubles as the image's name, matching its key in `images`.
    script.pages.push_back({{Op::Image, 0, {x, y, x + w, y + h}, {}, path}});
    return doc.Print(script, images, report, error);
}

int PrintFile(const std::u16string& printer, const std::string& path, PrintReport* report,
              std::string* error) {
    if (EndsWith(path, ".bmp")) return PrintBmp(printer, path, report, error) ? 0 : 1;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot open " + path;
        return 1;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (EndsWith(path, ".txt")) return PrintText(printer, text, report, error) ? 0 : 1;
    Script script;
    if (!ParseScript(text, &script, error)) return 1;
    size_t slash = path.find_last_of('/');
    // Pictures are looked for relative to the script's own folder: "jobs/a.page" gives "jobs".
    std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
    return PrintScript(printer, script, dir, report, error) ? 0 : 1;
}

}  // namespace tqprint
