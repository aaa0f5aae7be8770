// A direct writer on a spooler printer, with helpers that put nodes into
// the page's display list the way the encoders do, and that decode what
// the page end sent.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "bandemit.h"
#include "document_fixture.h"
#include "store.h"
#include "kesl_decoder.h"
#include "kesl_store_model.h"
#include "writer.h"
#include "writer_records.h"

namespace tqtest {

struct PageSpec {
    DWORD objectLimit = 1u << 20;
    DWORD patternLimit = 1u << 20;
    DWORD fontBudget = 1u << 20;
    SHORT angle = 0;
    WORD cx = 4960;
    WORD cy = 7016;
    WORD band = 128;
};

class ListWriterTest : public DocumentTest {
protected:
    static DL_ATTR Solid(DWORD color = 0x000000) { return DL_ATTR{13, 1, color, 0xFFFFFF, 0}; }

    // A job with one page of the given size, bands and store limits.
    void Begin(const PageSpec& spec = PageSpec{}) {
        ASSERT_NO_FATAL_FAILURE(
            StartJob({spec.fontBudget, spec.objectLimit, spec.patternLimit, 1u << 20, 0}));
        ASSERT_EQ(FontCacheSetup(w_), 0);
        DL_PAGEINFO page =
            tqtools::PageRecord(9, spec.cx, spec.cy, spec.cx, spec.cy, spec.band, spec.angle);
        ASSERT_EQ(DirectPageStart(w_, &page), 0);
    }
    // A new writer and page, for each case of a table.
    void Restart(const PageSpec& spec = PageSpec{}) {
        winplat::ClearPrinterWrites();
        if (w_) DirectTerminate(w_), w_ = nullptr;
        Begin(spec);
    }
    DL_PAGELIST* List() { return &w_->list; }

    // Node data as one chunk of the display list's store.
    DL_CHUNK* Data(const std::vector<BYTE>& bytes) {
        DL_CHUNK* c = StoreAppend(&w_->channel, bytes.data(), static_cast<DWORD>(bytes.size()),
                                  nullptr, DL_STORE_LIST);
        EXPECT_NE(c, nullptr);
        return c;
    }
    static std::vector<BYTE> BE16(std::initializer_list<int> values) {
        std::vector<BYTE> out;
        for (int v : values) out.push_back(BYTE(v >> 8)), out.push_back(BYTE(v));
        return out;
    }

    // A vector object inserted with the given vertical extent.
    DL_NODE* AddVector(WORD shape, SHORT count, const std::vector<BYTE>& data, SHORT top,
                       SHORT bottom, const DL_ATTR& attr, const DL_PEN* pen = nullptr,
                       const DL_BRUSH* brush = nullptr, int op = DLDRAW_FILL, DWORD points = 2) {
        DL_NODE* n = NodeAlloc(List(), DLN_VECTOR);
        EXPECT_NE(n, nullptr);
        AttrFromCall(&n->u.draw, &attr, pen, brush, shape, count, op, 1);
        n->pData = Data(data);
        n->cbData = static_cast<LONG>(data.size());
        n->dwCost = ObjectCost(DLCOST_SHAPE, points, shape);
        n->pPattern = brush ? PatternFromBrush(List(), brush) : nullptr;
        EXPECT_EQ(NodeInsert(List(), n, top, bottom), 0);
        return n;
    }
    DL_NODE* AddRect(SHORT l, SHORT t, SHORT r, SHORT b, const DL_ATTR& attr = Solid(),
                     DL_CLIPNODE* clip = nullptr, const DL_BRUSH* brush = nullptr) {
        DL_BRUSH solid = {DLBR_SOLID, 0, 0, attr.crColorA, attr.crColorB};
        DL_NODE* n =
            AddVector(17, 2, BE16({l, t, r, b}), t, b, attr, nullptr, brush ? brush : &solid);
        n->pClip = clip;
        return n;
    }
    DL_CLIPNODE* RectClip(SHORT l, SHORT t, SHORT r, SHORT b) {
        DL_RECT16 box = {l, t, r, b};
        std::vector<BYTE> d = BE16({l, t, r, b});
        return ClipNodeCreate(List(), DLCLIP_RECT, d.data(), 8, 2, &box);
    }

    // Ends the page and the job; the page's store check must pass.
    kesl::FramedJob Finish(LONG expectPageEnd = 0) {
        EXPECT_EQ(DirectPageEnd(w_), expectPageEnd);
        DirectJobEnd(w_);
        std::vector<uint8_t> raw;
        for (const auto& wr : winplat::PrinterWrites()) raw.insert(raw.end(), wr.begin(), wr.end());
        kesl::Stream s = kesl::Decode(raw);
        EXPECT_TRUE(s.ok()) << s.error;
        if (!s.ok() || s.jobs.empty()) return kesl::FramedJob{};
        kesl::FramedJob f = kesl::Frame(s.jobs[0]);
        EXPECT_TRUE(f.error.empty()) << f.error;
        report_ = kesl::CheckStores(f);
        EXPECT_TRUE(report_.ok()) << report_.error;
        return f;
    }
    // The command bytes of all bands, in order, band index included.
    static std::vector<kesl::Command> Flat(const kesl::FramedJob& f) {
        std::vector<kesl::Command> out;
        if (f.pages.empty()) return out;
        for (const kesl::Band& b : f.pages[0].bands) {
            out.insert(out.end(), b.commands.begin(), b.commands.end());
            kesl::Command idx;
            idx.op = 0xD5;
            idx.bytes = {0xD5, BYTE(b.index >> 8), BYTE(b.index)};
            out.push_back(idx);
        }
        return out;
    }
    static std::vector<uint8_t> Ops(const std::vector<kesl::Command>& cmds) {
        std::vector<uint8_t> ops;
        for (const auto& c : cmds) ops.push_back(c.op);
        return ops;
    }

    kesl::StoreReport report_;
};

}  // namespace tqtest
