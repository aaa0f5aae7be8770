// The tray, finisher, output-unit and duplex constraints of the oxbrin
// models (K10, K20, K30), with their questions, and the installation of
// options. Each check returns 1 to accept and 0 to refuse.
#pragma once

#include <windows.h>

#include "uicontext.h"

// Kinds of IsOptionInstalled.
#define OPTION_FINISHER_A 0
#define OPTION_FINISHER_B 1
#define OPTION_OUTPUT 2
#define OPTION_INPUT 3    // pdSourceOption 0x1
#define OPTION_K30UNIT 4  // pdSourceOption 0x10

// Result of CheckFinishingFeedK30 when no tray holds the paper.
#define FEEDK30_NOTRAY 4

int IsOptionInstalled(PUICONTEXT context, int kind);
int IsFinisherPaper(PUICONTEXT context, int paper);
// The tray paper of the source; -1 (unequal to every paper) for a source
// without a tray.
int GetSourceTrayPaper(const DRVDEVMODE* record, int source);
int TrayAcceptsPaper(PUICONTEXT context, int source, int paper);
int CheckOutputFinisher(HWND owner, PUICONTEXT context, int unused);
int CheckSourceTrayOxbrin(HWND owner, PUICONTEXT context, int source);
int CheckMediaOxbrin(HWND owner, PUICONTEXT context, int media);
int CheckPaperOxbrin(HWND owner, PUICONTEXT context, int paper, int group);
// On the sheet context, asking before a conflicting choice is switched off.
int CheckFinishingFeedK30(const DRVGLOBALS* globals, PUICONTEXT context, int kind, int position,
                          HWND owner);
// On a settings record, switching a conflicting choice off at once.
int CheckFinishingFeedK30(const DRVGLOBALS* globals, PDRVDEVMODE record, int kind, int position);
int IsFinishingAvailable(PUICONTEXT context, int kind, int position);
int InstallOption(PUICONTEXT context, DWORD value);
int RemoveOption(PUICONTEXT context, DWORD value);
int RecheckFinishing(PUICONTEXT context);
int CheckSourceOxbrin(HWND owner, PUICONTEXT context, int source);
