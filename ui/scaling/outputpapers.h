// What the Scaling and N-up pages share: the paper texts, the list of
// output papers, the paper block's pictures, the background by the model's
// legacy flag, the help-topic family and the end of every refresh.
#pragma once

#include <windows.h>

#include "uicontext.h"

// Characters of a paper text, terminator included: what labels and list
// items of the pages are given.
#define PAPER_TEXT_CHARS 160
// Characters of a paper name taken into a paper text.
#define PAPER_NAME_CHARS 64

// The text of a paper whose name is string nameId: the name, separator
// 1604 and the paper's dimension text (mrPaperSizeTexts), each of the
// sheet's language; string 4008 alone for name 914 on export C20, C20D and
// A30. Cut to chars - 1 characters; returns the characters written.
int BuildPaperText(PUICONTEXT context, DWORD paper, DWORD nameId, LPWSTR text, int chars);
// Label id shows the text of the page's paper (dmPaperSize in mrPapers);
// a paper outside the list shows an empty text.
void ShowPagePaper(HWND hwnd, PUICONTEXT context, int labelId);
// Fills drop-down list id with mrOutputPapers (paper text, code as item
// data) and selects *paper. On K10 and K20 with finisher option 0x20 paper
// 257 is left out, and a *paper of 257 becomes 3 (export model whose sheet
// defaults to Letter) or 8.
void FillOutputPaperList(HWND hwnd, PUICONTEXT context, int listId, SHORT* paper);
// The item data of the selection of drop-down list id; -1 for none.
LONG_PTR SelectedPaper(HWND hwnd, int listId);

// Enables controls first to last, and shows in computerId and printerId the
// bitmaps named by strings 3703/3704 and 3705/3706 (enabled/disabled, bare
// numbers); both pictures are repainted.
void EnablePaperBlock(HMODULE langModule, HWND hwnd, int first, int last, int computerId,
                      int printerId, BOOL enable);
// Background picture backId "BasicBack" ("oldBasicBack" with bit 31 of the
// page's model flags); label labelId shown only then.
void SetUpBackground(HWND hwnd, DWORD pageFlags, int backId, int labelId);
// K10, K20, K30, B10, B20, A30 and export models: the help topics of the
// current files.
BOOL UsesCurrentPageTopics(PUICONTEXT context);
// The end of a refresh: the watermark preview of the selected entry, the
// settings summary into summaryId and the layout code into its preview,
// then the lockdown.
void FinishPageRefresh(HWND hwnd, PUICONTEXT context, int summaryId);
// The watermark preview and the summary alone.
void RefreshPreviewAndSummary(HWND hwnd, PUICONTEXT context, int summaryId);
