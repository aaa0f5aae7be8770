// The settings record without a sheet, the result record's delivery and the
// two older entry points, which show the sheets through the host loaded by
// name.
#include <compstui.h>

#include <cstddef>
#include <cstring>

#include "context.h"
#include "convert.h"
#include "sheets.h"

namespace {

// A record's own header reaches up to its dmFields.
constexpr WORD kRecordHeaderBytes = offsetof(DEVMODEW, dmFields);

// The request summary of a current record: finishing, output and duplex.
struct RequestSummary {
    // The kind from bit 5 up, the position in bits 2 to 4 and the extra value in bits 0 and 1; 0
    // when finishing is off.
    BYTE finish;
    BYTE output;
    BYTE duplex;
};

// Reads the private part only after both sizes match exactly, because the cast to DRVDEVMODE
// relies on them. On false the summary is left untouched and the caller must not write it.
bool SummaryOf(const DEVMODEW* input, RequestSummary* summary) {
    if (!input || input->dmSize != DRVDM_PUBLICSIZE || input->dmDriverExtra != DRVDM_EXTRASIZE)
        return false;
    const PRIVDEVMODE& pd = reinterpret_cast<const DRVDEVMODE*>(input)->pd;
    // Kind 2 at position 1 with extra 0 gives (2 << 3 | 1) << 2, that is 68.
    int finish = ((pd.pdFinishKind << 3 | pd.pdFinishPosition) << 2) | pd.pdFinishExtra;
    summary->finish = pd.pdFinishOn ? static_cast<BYTE>(finish) : 0;
    summary->output = static_cast<BYTE>(pd.pdSortStack | (pd.pdOutputUnitOff ? 0x20 : 0));
    // The shift binds before the OR, so edge 3 gives 0x80 | 0x30 = 0xB0. Bit 7 keeps a duplex
    // record apart from 0, which stands for no duplex.
    summary->duplex = pd.pdDuplexFlags ? static_cast<BYTE>(0x80 | pd.pdBindEdge << 4) : 0;
    return true;
}

void WriteSummary(PDRVDEVMODE record, const RequestSummary& summary) {
    record->pd.pdSummaryFinish = summary.finish;
    record->pd.pdSummaryOutput = summary.output;
    record->pd.pdSummaryDuplex = summary.duplex;
    record->pd.pdSummaryValid = 1;
}

DOCUMENTPROPERTYHEADER DocumentHeader(HANDLE printer, LPWSTR deviceName, PDEVMODEW output,
                                      PDEVMODEW input, DWORD mode) {
    DOCUMENTPROPERTYHEADER header{};
    header.cbSize = sizeof header;
    header.hPrinter = printer;
    header.pszPrinterName = deviceName;
    header.pdmIn = input;
    header.pdmOut = output;
    // Zero means that the output's size is unknown, so CopyDevModeOut makes no size check and the
    // caller's buffer must hold the whole record.
    header.cbOut = 0;
    header.fMode = mode;
    return header;
}

}  // namespace

int CopyDevModeOut(const DRVDEVMODE* source, const DEVMODEW* input, DEVMODEW* output,
                   DWORD outSize) {
    if (!source || !output) return 0;
    const DEVMODEW& s = source->dm;
    if (!input) {
        DWORD bytes = static_cast<DWORD>(s.dmSize) + s.dmDriverExtra;
        if (outSize != 0 && outSize < bytes) return 0;
        std::memcpy(output, source, bytes);
        return 1;
    }
    // The public and the private size are chosen separately, so one may come from the input and
    // the other from the source; on a tie the source's is taken. Each version field goes with the
    // size it belongs to.
    const DEVMODEW& sized = input->dmSize < s.dmSize ? *input : s;
    const DEVMODEW& extra = input->dmDriverExtra < s.dmDriverExtra ? *input : s;
    DWORD bytes = static_cast<DWORD>(sized.dmSize) + extra.dmDriverExtra;
    if (sized.dmSize < kRecordHeaderBytes || (outSize != 0 && outSize < bytes)) return 0;
    // The conversion gets only the source and the output, so the sizes chosen above reach it
    // through these four fields, which must be stored first.
    output->dmSpecVersion = sized.dmSpecVersion;
    output->dmSize = sized.dmSize;
    output->dmDriverVersion = extra.dmDriverVersion;
    output->dmDriverExtra = extra.dmDriverExtra;
    return ConvertDevModeInto(&s, output) > 0 ? 1 : 0;
}

LONG FillDocumentNoUi(PDRVGLOBALS core, PDOCUMENTPROPERTYHEADER header) {
    // A size the caller gave is the output buffer's.
    DWORD outSize = header->cbOut;
    // cbOut carries the buffer's size in and the needed size out, which is why the caller's value
    // is saved before this line.
    header->cbOut = SHEET_RECORD_SIZE;
    if (header->fMode == 0 || !header->pdmOut) return SHEET_RECORD_SIZE;
    RequestSummary summary{};
    bool summarised = SummaryOf(header->pdmIn, &summary);
    PUICONTEXT c = CreateUiContext(core, header->hPrinter, header->pszPrinterName,
                                   reinterpret_cast<PDRVDEVMODE>(header->pdmIn), header->fMode);
    if (!c) return -1;
    // Must come before the copy below, or the summary would not reach the output record.
    if (summarised) WriteSummary(c->ucDevMode, summary);
    // Starts true so that a mode with neither DM_UPDATE nor DM_COPY still returns 1, with nothing
    // written.
    bool copied = true;
    if (header->fMode & (DM_UPDATE | DM_COPY))
        copied = CopyDevModeOut(c->ucDevMode, header->pdmIn, header->pdmOut, outSize) == 1;
    CloseDocContext(c);
    if (copied) return 1;
    // Set after the context is closed, so that nothing done while closing can replace the error
    // the caller reads.
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return -1;
}

LONG ShowDocumentSheets(HWND owner, PFNPROPSHEETUI sheets, PDOCUMENTPROPERTYHEADER header) {
    HMODULE library = LoadLibraryW(TEXT("compstui.dll"));
    if (!library) return -1;
    auto show = reinterpret_cast<decltype(&CommonPropertySheetUIW)>(
        reinterpret_cast<void*>(GetProcAddress(library, "CommonPropertySheetUIW")));
    if (!show) {
        // FreeLibrary may change the last error, so the one from GetProcAddress is kept across it.
        DWORD error = GetLastError();
        FreeLibrary(library);
        SetLastError(error);
        return -1;
    }
    DWORD result = 0;
    // The sheet function finds the header again through lParamInit, so it must stay valid until
    // this call returns. The callers' local headers do.
    LONG shown = show(owner, sheets, reinterpret_cast<LPARAM>(header), &result);
    FreeLibrary(library);
    return shown < 0 ? shown : static_cast<LONG>(result);
}

LONG HandleDocumentProperties(const SHEETHOST* host, HWND owner, HANDLE printer, LPWSTR deviceName,
                              PDEVMODEW output, PDEVMODEW input, DWORD mode) {
    if (mode == 0 || !output) return SHEET_RECORD_SIZE;
    DOCUMENTPROPERTYHEADER header = DocumentHeader(printer, deviceName, output, input, mode);
    if (!(mode & DM_PROMPT)) return FillDocumentNoUi(host->shCore, &header);
    LONG result = ShowDocumentSheets(owner, host->shDocumentSheets, &header);
    // The sheet's 0 for cancel becomes IDCANCEL, which is 2, and a negative failure passes through
    // unchanged.
    return result > 0 ? IDOK : result == 0 ? IDCANCEL : result;
}

LONG HandleAdvancedDocumentProperties(const SHEETHOST* host, HWND owner, HANDLE printer,
                                      LPWSTR deviceName, PDEVMODEW output, PDEVMODEW input) {
    if (!output) return SHEET_RECORD_SIZE;
    DOCUMENTPROPERTYHEADER header =
        DocumentHeader(printer, deviceName, output, input, SHEET_ADVANCED_MODE);
    // Unlike HandleDocumentProperties, a cancelled sheet and a failed one both give 0 here.
    return ShowDocumentSheets(owner, host->shDocumentSheets, &header) > 0 ? 1 : 0;
}
