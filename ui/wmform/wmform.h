// The watermark as the drawing module takes it: the drawing record built
// from a list entry and selected for the page previews, and the watermark
// form printed through the printer's own driver into a form file.
#pragma once

#include <windows.h>

#include "uicontext.h"

// Form file names behind the work folder that fit this buffer.
#define WMF_NAME_CHARS 260

// Builds the drawing record of entry (scale converts the offsets, mode is
// its bMode), copies it into ucWatermarkDraw, selects it in the drawing
// module with the low 16 bits of scale and frees it. Sets pdWatermarkGapX
// and pdWatermarkGapY from the entry's gaps. Without an entry a record of
// mode 0 (nothing drawn) is selected. 0 when done; -1 when the record
// cannot be allocated (nothing selected, the previous selection stays).
int BuildWatermarkDraw(PDRVGLOBALS globals, PUICONTEXT context, const WATERMARKREC* entry,
                       int scale, BYTE mode);
// Copies into font the first screen font whose face name equals its
// lfFaceName (exact, case-sensitive); TRUE when one did.
BOOL MatchScreenFont(LOGFONTW* font);

// The output pixels across (landscape 0) or down (1) the page: of the
// output paper while N-up or scaling is on, else of the page; 1 for any
// other flag.
LONG PreviewExtent(PUICONTEXT context, int landscape);
// Selects entry for the page previews at the scale of the printed page and
// makes it the edited entry (a NULL entry leaves ucEditWatermark alone).
// mode is pdWatermarkOn. The result of BuildWatermarkDraw.
int RefreshWatermarkPreview(PUICONTEXT context, PWATERMARKREC entry, BYTE mode);
// The same for the edit dialog's preview window, at the scale of the page
// box its client area shows; -1 also when the window has no client area.
int MeasureWatermarkPreview(PUICONTEXT context, PWATERMARKREC entry, BYTE mode, HWND preview);

// The next form file's path in destination (size characters): the fixed
// name, or the numbered one whose counter ("NEXT" of the watermark INI
// file) is advanced. destination, or NULL when the path does not fit or
// the counter cannot be written (ERROR_INSUFFICIENT_BUFFER, or the INI
// file's error).
LPWSTR MakeFormFileName(PUICONTEXT context, HANDLE printer, LPWSTR destination, DWORD size,
                        BOOL fixed);
// Renders the selected watermark into a new form file through the
// printer's driver: pdOverlayFile names it, the state file asks the next
// job to record it, and the position and size fields hold the drawing
// module's answer. FALSE with the last error when there is no watermark or
// any step fails; the working record and the state file's first two bytes
// are then as before.
BOOL RenderWatermarkForm(PUICONTEXT context);
// Prints one page with the selected watermark on dc and stores its
// position and size in the working record; *drawn gets WmDraw's value.
// FALSE with the last error when a document or page call fails (the
// document is then aborted).
BOOL PrintWatermarkPage(PDRVGLOBALS globals, HDC dc, PUICONTEXT context, DWORD* drawn);
