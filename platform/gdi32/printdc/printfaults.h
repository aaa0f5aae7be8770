// What the test control asks of the calls that start a print job: faults
// of GetPrinterW, CreateDCW and StartDocW, and the record of each
// CreateDCW call.
#pragma once

#include <string>
#include <vector>

#include "windows.h"
#include "winplat_test.h"

namespace winplat::gdi {

enum class PrintCall { GetPrinter, CreateDc, StartDoc, Count };

// True when this call is the one the test control makes fail; the last
// error is then set to the fault's error.
bool PrintCallFails(PrintCall call);
// Keeps CreateDCW's arguments (the settings record's dmSize + dmDriverExtra
// bytes) and whether it gave a DC.
void RecordCreateDc(LPCWSTR driver, LPCWSTR device, LPCWSTR output, const DEVMODEW* pdm,
                    bool succeeded);

// The test control's side: false for an unknown function name.
bool SetPrintCallFault(const std::string& function, unsigned long nth, DWORD error);
std::vector<CreatedPrinterDc> CreatedDcs();
void ResetPrintCallState();

}  // namespace winplat::gdi
