// What the Option page's tests share: the page's control ids, the option
// values of its lists and the printer data the device settings save writes.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/sheet_harness.h"
#include "winspool.h"

namespace optest {

constexpr int kAvailable = 1253;
constexpr int kInstalled = 1257;
constexpr int kAdd = 1254;
constexpr int kRemove = 1255;
constexpr int kDefault = 1277;
constexpr int kQuery = 1283;
constexpr int kBypass = 1270;
constexpr int kTray1 = 1265;

// The texts of the entries of a list box, in order.
inline std::vector<std::u16string> ListTexts(HWND list) {
    std::vector<std::u16string> texts;
    LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        WCHAR text[128] = {};
        SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        texts.push_back(text);
    }
    return texts;
}

// The texts of a combo box's items.
inline std::vector<std::u16string> ComboTexts(HWND combo) {
    std::vector<std::u16string> texts;
    LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        WCHAR text[128] = {};
        SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        texts.push_back(text);
    }
    return texts;
}

// The item data of a combo box's items.
inline std::vector<LONG_PTR> ComboData(HWND combo) {
    std::vector<LONG_PTR> data;
    LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i)
        data.push_back(SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0));
    return data;
}

// A value of the printer's data as stored; empty when it cannot be read.
inline std::vector<BYTE> PrinterData(HANDLE printer, const char16_t* name, DWORD* type) {
    DWORD needed = 0;
    BYTE probe[1];
    DWORD status = GetPrinterDataW(printer, const_cast<LPWSTR>(name), type, probe, 0, &needed);
    if (status != ERROR_MORE_DATA && status != ERROR_SUCCESS) return {};
    std::vector<BYTE> data(needed);
    if (needed == 0) return data;
    status = GetPrinterDataW(printer, const_cast<LPWSTR>(name), type, data.data(), needed, &needed);
    if (status != ERROR_SUCCESS) return {};
    return data;
}

// Little-endian 16- and 32-bit values of stored bytes.
inline std::vector<unsigned> Words(const std::vector<BYTE>& b) {
    std::vector<unsigned> out;
    for (size_t i = 0; i + 1 < b.size(); i += 2) out.push_back(b[i] | (b[i + 1] << 8));
    return out;
}
inline long long Dword(const std::vector<BYTE>& b) {
    if (b.size() != 4) return -1;
    return static_cast<long long>(b[0] | (b[1] << 8) | (b[2] << 16) |
                                  (static_cast<unsigned>(b[3]) << 24));
}

}  // namespace optest
