// The steps the files of the job road share: the rules' events, the model
// data file's words, the writer's status as the thread's last error, the
// job's colour transforms and the form pages.
#pragma once

#include <windows.h>

#include "drvmodules.h"
#include "pdev.h"
#include "rulesmod.h"

inline const DLFUNCTIONS* Dl(const PDEV* dev) { return DlTable(dev->dvModules); }

template <typename F>
F RuleEntry(const PDEV* dev, int slot) {
    return reinterpret_cast<F>(dev->dvModules->pUiTable[slot]);
}

// UI_filter with one of the UIF_ events.
void RuleEvent(PDEV* dev, int event);

// The model data file's second feature word (MDY_ bits).
DWORD PageFeatures(const PDEV* dev);

// pdDuplexFlags has bit 0 (duplex on).
bool DuplexOn(const PDEV* dev);
// Posters and booklets take their sheet from their own fields.
bool PosterOrBooklet(const PDEV* dev);

// The writer kind of the settings, without DLI_INCLUSIVE.
WORD WriterKind(const PDEV* dev);

// FALSE with the thread's last error for a writer status (or for a failed
// allocation); TRUE for DLERR_OK.
BOOL WriterResult(LONG status);
BOOL NoMemory();

// The colour transforms of a job: made at job start (and again on a reset
// device), released at job end; both safe to repeat.
void CreateJobTransforms(PDEV* dev);
void ReleaseJobTransforms(PDEV* dev);

// A print form (pdOverlayMode 1) on side 1 (front) or 2 (back) of page n.
bool FormOnPage(const PDEV* dev, BYTE side, DWORD n);
// DlPlayOverlay of the print form on the current page record.
void PlayForm(PDEV* dev);

// The job record of the device, its attribute string in *data (NULL when
// empty, freed by the caller); FALSE, with the last error, when the string
// cannot be held or is longer than a job header carries.
BOOL JobRecord(PDEV* dev, DL_JOBINFO* job, BYTE** data);
// The page attribute string of the device's settings: NULL with *cb 0 when
// it is empty; FALSE as for the job record.
BOOL PageData(PDEV* dev, BYTE** data, SHORT* cb);

// The first failure of several steps that all run, with its last error.
class FirstFailure {
public:
    void Note(BOOL result) {
        if (!result && ok_) ok_ = FALSE, error_ = GetLastError();
    }
    void NoteStatus(LONG status) { Note(WriterResult(status)); }
    BOOL Result() const {
        if (!ok_) SetLastError(error_);
        return ok_;
    }

private:
    BOOL ok_ = TRUE;
    DWORD error_ = ERROR_SUCCESS;
};
