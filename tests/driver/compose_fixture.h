// Jobs whose pages are stored and composed at the job end: each stored page
// is marked by fills drawn through the writer table into the device's
// writer context, and every output page of the decoded stream is read back
// as the marks it shows, which name the stored page, its offset and clip.
#pragma once

#include <map>
#include <set>
#include <tuple>

#include "composition.h"
#include "job_fixture.h"

namespace tqtest {

// A fill of the printer stream: the stored page its colour names, and its
// corners as the rectangle command carries them.
struct Mark {
    int page;
    RECTL rect;
    bool operator<(const Mark& o) const {
        return std::tie(page, rect.left, rect.top, rect.right, rect.bottom) <
               std::tie(o.page, o.rect.left, o.rect.top, o.rect.right, o.rect.bottom);
    }
    bool operator==(const Mark& o) const { return !(*this < o) && !(o < *this); }
};
using Marks = std::set<Mark>;

inline std::ostream& operator<<(std::ostream& os, const Mark& m) {
    return os << "page " << m.page << " (" << m.rect.left << ", " << m.rect.top << ", "
              << m.rect.right << ", " << m.rect.bottom << ")";
}

// A stored page where an output page shows it: moved by (dx, dy), cut to
// the inclusive clip.
struct Placement {
    int page;
    LONG dx, dy;
    RECTL clip;
};

class ComposeTest : public JobTest {
protected:
    void SetUp() override {
        JobTest::SetUp();
        playForms_ = true;
        calls_.clear();
        base_ = DlTable(m_);
        table_ = *base_;
        table_.pfnDlControl = Control;
        table_.pfnDlStringOut = StringOut;
        m_->pDlTable = reinterpret_cast<void**>(&table_);
        self_ = this;
    }
    void TearDown() override {
        self_ = nullptr;
        JobTest::TearDown();
    }

    // The squares every stored page of the given size is marked with: one
    // each 700 pixels across and down, 40 pixels wide. Fills end before
    // their right and bottom edges.
    static std::vector<RECTL> MarkSquares(LONG width, LONG height) {
        std::vector<RECTL> squares;
        for (LONG y = 0; y + 40 <= height; y += 700)
            for (LONG x = 0; x + 40 <= width; x += 700) squares.push_back({x, y, x + 40, y + 40});
        return squares;
    }
    static DWORD PageColour(int page) { return RGB(page, 0x40, 0x80); }

    void MarkPage(PDEV* dev, int page) {
        DL_BRUSH brush{DLBR_SOLID, 0, 0, PageColour(page), 0, 1, 16, nullptr};
        DL_ATTR attr{R2_COPYPEN, TRANSPARENT, PageColour(page), 0, 0};
        for (const RECTL& r : squares_) {
            ASSERT_EQ(base_->pfnDlFillRect(dev->dvWriter, &r, &brush, &attr, nullptr), 0);
        }
    }
    // A job of n marked pages.
    void PrintMarked(PDEV* dev, int n) {
        ASSERT_TRUE(StartDoc(dev));
        for (int i = 1; i <= n; i++) {
            ASSERT_TRUE(DrvStartPage(m_, SurfaceOf(dev)));
            MarkPage(dev, i);
            ASSERT_TRUE(DrvSendPage(m_, SurfaceOf(dev)));
        }
        ASSERT_TRUE(EndDoc(dev));
    }

    // The marks a decoded page shows: each rectangle command with the
    // colour in force, once however many bands carry it.
    static Marks MarksOf(const kesl::Page& page) {
        Marks marks;
        int colour = -1;
        for (const kesl::Band& band : page.bands)
            for (const kesl::Command& c : band.commands) {
                if (c.op == 0x46 && c.U8(3) == 0x40 && c.U8(4) == 0x80) colour = c.U8(2);
                if (c.op == 0x24 && colour > 0)
                    marks.insert({colour, {c.U16(2), c.U16(4), c.U16(6), c.U16(8)}});
            }
        return marks;
    }
    // What the placements show of the marks: each square moved and cut to
    // the inclusive clip.
    Marks Expected(const std::vector<Placement>& shown) const {
        Marks marks;
        for (const Placement& p : shown)
            for (const RECTL& r : squares_) {
                RECTL m{std::max(r.left + p.dx, p.clip.left), std::max(r.top + p.dy, p.clip.top),
                        std::min(r.right + p.dx, p.clip.right + 1),
                        std::min(r.bottom + p.dy, p.clip.bottom + 1)};
                if (m.left < m.right && m.top < m.bottom) marks.insert({p.page, m});
            }
        return marks;
    }
    // The job's output pages, judged against the placements of each.
    void ExpectPages(const std::vector<std::vector<Placement>>& sheets) {
        std::vector<kesl::FramedJob> jobs = Jobs();
        ASSERT_EQ(jobs.size(), 1u);
        ASSERT_EQ(jobs[0].pages.size(), sheets.size());
        for (size_t i = 0; i < sheets.size(); i++) {
            SCOPED_TRACE(testing::Message() << "output page " << i + 1);
            EXPECT_TRUE(jobs[0].pages[i].ended);
            EXPECT_EQ(MarksOf(jobs[0].pages[i]), Expected(sheets[i]));
        }
    }

    // The strings sent, with their place and font.
    struct Sent {
        LONG x, y;
        RECTL box;
        std::string bytes;
        DL_FONTINFO font;
    };
    std::vector<Sent> strings_;
    // DlControl codes in the order the driver sent them.
    std::vector<DWORD> controls_;
    std::vector<RECTL> squares_;
    const DLFUNCTIONS* base_ = nullptr;

private:
    static LONG Control(DLCONTEXT* ctx, DWORD code, PVOID data, LONG_PTR unused) {
        self_->controls_.push_back(code);
        return self_->base_->pfnDlControl(ctx, code, data, unused);
    }
    static LONG StringOut(DLCONTEXT* ctx, LONG x, LONG y, const RECTL* box, HDLCLIP clip,
                          const void* codes, LONG count, DL_FONTINFO* font, DL_ATTR* attr) {
        Sent s{x, y, box ? *box : RECTL{}, {}, font ? *font : DL_FONTINFO{}};
        s.bytes.assign(static_cast<const char*>(codes), size_t(count));
        self_->strings_.push_back(s);
        return self_->base_->pfnDlStringOut(ctx, x, y, box, clip, codes, count, font, attr);
    }
    static inline ComposeTest* self_ = nullptr;
    DLFUNCTIONS table_{};
};

}  // namespace tqtest
