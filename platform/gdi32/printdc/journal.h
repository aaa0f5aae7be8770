// The page journal of a banding surface. While a page is drawn on such a
// surface, each drawing call is kept instead of drawn, with copies of all
// it needs: its figure, region, source rows or glyph positions, the DC's
// colours and modes, its pen, brush and font, and the part of the page it
// may draw on. At the end of the page the journal is played into each band,
// moved by the band's origin; played by the engine alone into a bitmap of
// the whole page it gives the page as the bands make it up.
#pragma once

#include <string>
#include <vector>

#include "gdi32/draw/figures.h"
#include "gdi32/printdc/printdc.h"

namespace winplat::gdi {

// True when the printer's surface was marked for banding.
bool BandingSurface(const PrinterDevice& p);
// True when the target's calls go into the page journal.
bool Journaling(const Target& t);

// Each keeps its call in the journal: true, or false with the last error.
bool JournalPaint(Target& t, const geometry::Region& region, const Paint& paint, BYTE rop3);
bool JournalFill(Target& t, const geometry::Path& path, geometry::FillMode mode,
                 const Paint& paint);
bool JournalStroke(Target& t, const geometry::Path& path, const Pen& pen);
bool JournalStrokeAndFill(Target& t, const geometry::Path& path);
bool JournalTransfer(Target& t, const RECTL& dst, const Surface& src, const RECTL& srcRect,
                     BYTE rop3, const COLORREF* srcBk);
bool JournalText(Target& t, const std::u16string& text, bool indexes,
                 const std::vector<POINTL>& positions, const geometry::Region& drawable);

// Plays the journal onto pso: page point (x, y) lands on surface pixel
// (x - origin.x, y - origin.y). On the printer's surface the calls go to
// the driver's hooks as they would have; with alone set pso is a bitmap of
// the engine's, drawn by the engine alone. False with the last error.
bool PlayJournal(PrinterDevice& p, SURFOBJ* pso, POINTL origin, bool alone);
// Frees the journal; the next call starts a new one.
void DropJournal(PrinterDevice& p);
size_t LiveJournals();

// The end of a page: the bands of a banding surface (DrvStartBanding, the
// journal played into each band, DrvNextBand until (-1, -1)), else
// DrvSendPage. The journal is dropped either way.
BOOL FinishPage(PrinterDevice& p);
// A bitmap of the whole page in the surface's format, white, with the
// journal played into it by the engine; nullptr with the last error.
HSURF RenderJournal(PrinterDevice& p);

}  // namespace winplat::gdi
