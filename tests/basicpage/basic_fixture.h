// The fixture of the Basic page's tests: a harness whose sheet starts on the
// Basic page, the answers its Apply asks for, and the windows of the open
// sheet.
#pragma once

#include <gtest/gtest.h>
#include <prsht.h>

#include <functional>
#include <string>

#include "context.h"
#include "support/model_records.h"
#include "support/sheet_harness.h"

class BasicFixture : public tqtest::SheetHarnessTest {
protected:
    // OK on a sheet of the Basic page first; the whole-sheet check asks
    // whether to print from a tray that holds no known paper (3105).
    LONG OkAnsweringTrays(const DRVDEVMODE* input = nullptr) {
        sheet_->AnswerMessageBox(IDOK);
        return sheet_->Ok().ShowPages({0}, DM_PROMPT | DM_COPY, input);
    }
    void ExpectNoFailures() {
        for (const std::string& f : sheet_->failures()) ADD_FAILURE() << f;
        if (sheet_->failures().empty()) return;
        for (const winplat::MessageBoxCall& m : sheet_->messageBoxes())
            ADD_FAILURE() << "message " << std::string(m.text.begin(), m.text.end());
    }
    // The printer's start record, for sheets shown with an input record.
    DRVDEVMODE PrinterDefaults() {
        DRVDEVMODE record{};
        GetPrinterDefaultDevMode(sheet_->core(), &record, sheet_->printerName().c_str(),
                                 sheet_->printer());
        return record;
    }
    // This build's record with the user size (256) at the end of its
    // paper lists, as the models that offer it list it.
    void UseUserSizeModel() {
        MODELREC record = *sheet_->model();
        int n = record.mrPaperCount;
        record.mrPapers[n] = {256, 923};
        record.mrPaperSizeTexts[n] = {256, 973};
        record.mrFeedEdge[n] = 0;
        record.mrPaperCount = static_cast<WORD>(n + 1);
        record.mrPaperSizeTextCount = static_cast<WORD>(n + 1);
        sheet_->UseModelRecord(record);
    }
    // Steps that put fields into the working record and refill the page
    // (a switch to the next page and back).
    void SetWorking(std::function<void(DRVDEVMODE&)> set) {
        sheet_->Check([set](const tqtest::SheetView& v) { set(v.Working()); });
        sheet_->SwitchPage(1).SwitchPage(0);
    }
    // The current page of the open sheet.
    static HWND CurrentPage(HWND sheet) {
        return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    }
    // A step that sends WM_COMMAND id to the current page (the dialogs the
    // page opens by command).
    static void SendCommand(HWND sheet, void* id) {
        SendMessageW(CurrentPage(sheet), WM_COMMAND, *static_cast<WPARAM*>(id), 0);
    }
};
