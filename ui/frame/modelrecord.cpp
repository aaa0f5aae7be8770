// The model record of the user interface: this build's constants with the
// language and unit defaults of kesllang.ini.
#include "frame.h"
#include "langini.h"
#include "utils.h"

namespace {

constexpr BYTE kDomesticCode = 0xF0;

}  // namespace

void DmApplyLanguageIni(MODELREC* model, DWORD localeUnits) {
    WCHAR section[MR_NAMECHARS + 1];
    WStrNCpy(section, model->mrModelName, MR_NAMECHARS);
    section[MR_NAMECHARS] = 0;
    LANGINIVALUES values;
    ReadLanguageIni(model, section, values);
    // Any text but the eight other languages is English here.
    int code = LanguageFromIniName(values[LANGINI_LANGUAGE]);
    bool multi = (model->mrModelFlags & MRMF_MULTILANG) != 0;
    model->mrLangCode = multi ? static_cast<BYTE>(code > 0 ? code >> 8 : 0) : kDomesticCode;
    model->mrUnitFlags =
        static_cast<BYTE>(ApplyUnitValues(model->mrUnitFlags, values, localeUnits));
}

MODELREC* DmCreateModelRecord(void) {
    auto* model = static_cast<MODELREC*>(GlobalAlloc(GPTR, sizeof(MODELREC)));
    if (!model) return nullptr;
    DmInitModelRecord(model);
    DWORD language = 0, units = 0;
    GetLocaleDefaults(&language, &units, nullptr);
    DmApplyLanguageIni(model, units);
    return model;
}
