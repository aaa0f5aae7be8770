// The stamp's default texts: sections "Status Date " and "Status UserName "
// followed by the language's INI name, key "0", of the model's interface INI
// in the system directory.
#include <memory>
#include <new>

#include "records.h"
#include "utils.h"

namespace {

constexpr int kIniChars = 260;
constexpr int kSectionChars = 64;

void LoadStampText(LPCWSTR section, LPCWSTR language, LPCWSTR path, LPWSTR buffer,
                   WCHAR (&field)[32]) {
    WCHAR name[kSectionChars];
    WStrCpy(name, section);
    WStrCat(name, language);
    GetPrivateProfileStringW(name, TEXT("0"), TEXT("Not Found"), buffer, kIniChars, path);
    WStrNCpy(field, buffer, 31);
    field[31] = 0;
}

}  // namespace

void LoadStampTexts(PUICONTEXT context) {
    std::unique_ptr<WCHAR[]> path(new (std::nothrow) WCHAR[MAX_PATH + kIniChars]);
    std::unique_ptr<WCHAR[]> buffer(new (std::nothrow) WCHAR[kIniChars]);
    if (!path || !buffer) return;
    const MODELREC* model = context->ucGlobals->pModelRec;
    UINT length = GetSystemDirectoryW(path.get(), MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    path[length] = '\\';
    WStrNCpy(path.get() + length + 1, model->mrUiIni, kIniChars - 2);
    path[MAX_PATH + kIniChars - 1] = 0;
    WCHAR language[16];
    LanCodeToName(language, context->ucLangCode);
    PRIVDEVMODE& pd = context->ucDevMode->pd;
    LoadStampText(TEXT("Status Date "), language, path.get(), buffer.get(), pd.pdStampDateText);
    LoadStampText(TEXT("Status UserName "), language, path.get(), buffer.get(), pd.pdStampUserText);
}
