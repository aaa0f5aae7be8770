// Context help: the renumbering of help-id tables and the help calls.
#include "pagekit.h"

const HELPIDPAIR* MapHelpIds(PUICONTEXT, const HELPIDPAIR* table) { return table; }

INT_PTR ShowContextHelp(PUICONTEXT, HWND, UINT, WPARAM, LPARAM, const HELPIDPAIR*) { return 1; }

void ShowTopicHelp(PUICONTEXT, HWND, DWORD) {}

BOOL UsesOldHelpTopics(PUICONTEXT) { return FALSE; }
