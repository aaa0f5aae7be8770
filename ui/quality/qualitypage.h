// The Quality page in its two variants (four modes from the quality
// presets, or the simple page of fixed modes), the quality sub-sheet and the
// settings list dialog.
#pragma once

#include <windows.h>

#include "pagekit.h"
#include "uicontext.h"

// Templates of the two variants and of the settings list dialog.
#define QUALITY_TEMPLATE 48
#define SIMPLE_QUALITY_TEMPLATE 118
#define SETTINGS_LIST_TEMPLATE 25

// Both variants' messages: the four-mode page, or the simple page when
// mrQualityFlags bit 31 is set.
INT_PTR QualityPageDispatch(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam,
                            LPARAM lParam);

// The four-mode page (template 48).
INT_PTR QualityPageHandler(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam,
                           LPARAM lParam);
void FillQualityPage(HWND hwnd, PUICONTEXT context);
// disabled is non-zero in the custom or user-preset state.
void EnableQualityControls(HWND hwnd, int disabled, PUICONTEXT context);
// The picture name of mode picture k (1 to 4) into name (16 characters).
void QualityPictureName(PUICONTEXT context, int k, BOOL disabled, LPWSTR name);

// The simple page (template 118).
INT_PTR SimpleQualityPageHandler(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam,
                                 LPARAM lParam);
void FillSimpleQualityPage(HWND hwnd, PUICONTEXT context);
void SetSimpleQualityMode(HWND hwnd, UINT ctrlId, PUICONTEXT context);
// The fixed settings of the stored mode (none for custom), then the paper
// fields.
void ApplySimpleQualityMode(PUICONTEXT context);

// PSN_APPLY's own work of both variants: the watermark form again when
// pdWatermarkOn is 1.
void ApplyQualityPage(PUICONTEXT context, HWND hwnd);

// Runs the quality sub-sheet modally over owner: PropertySheetW's result,
// or -1 (nothing shown) without a quality page list or when the page array
// cannot be allocated.
INT_PTR ShowQualitySubSheet(HWND owner, PUICONTEXT context);

// The settings list dialog (template 25), opened with DialogBoxParamW from
// the controls library with the context as its value.
INT_PTR CALLBACK SettingsListDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Opens it over hwnd: DialogBoxParamW's result.
INT_PTR ShowSettingsList(HWND hwnd, PUICONTEXT context);
