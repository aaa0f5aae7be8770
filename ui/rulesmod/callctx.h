// The record a UI_ function builds for one call: globals whose only member is
// a model record filled for this build, both from the global heap and freed,
// the model record first, when the call returns.
#pragma once

#include <windows.h>

#include "merge.h"
#include "modelrec.h"

typedef struct _UI_CALLCTX {
    DRVGLOBALS globals;  // only pModelRec is set
} UI_CALLCTX;

// The context of one call, NULL when an allocation failed.
UI_CALLCTX* OpenCallContext(void);
void CloseCallContext(UI_CALLCTX* context);

// Opens a context and frees it at the end of the scope.
struct CallContextScope {
    UI_CALLCTX* context = OpenCallContext();
    CallContextScope() = default;
    CallContextScope(const CallContextScope&) = delete;
    CallContextScope& operator=(const CallContextScope&) = delete;
    ~CallContextScope() { CloseCallContext(context); }
    DRVGLOBALS* globals() const { return context ? &context->globals : nullptr; }
};

// The merge as linked into this module: the environment file through
// EnvFileIO, the session limits by the state file's session digit.
extern const MERGEHOOKS kModuleMergeHooks;

// The session limits of this module: applied when byte 2 of the state file
// says the user interface runs under Terminal Services.
DRVDEVMODE* ModuleSessionLimits(DRVDEVMODE* record);

// Bytes 0 and 1 of the synchronisation file; zero when it cannot be read.
void ReadSynBytes(BYTE (&bytes)[2]);
void WriteSynBytes(const BYTE (&bytes)[2]);

// The print-time copy: a new 2,816-byte record from the global heap made from
// record, or NULL when it cannot be allocated.
DRVDEVMODE* ReviseDevModeForPrint(UI_CALLCTX* context, DRVDEVMODE* record);
