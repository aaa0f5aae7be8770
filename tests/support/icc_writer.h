// ICC profiles for tests, written from the format's layout: a 128-byte
// big-endian header, the tag count, the tag table and each tag's data on a
// 4-byte boundary.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace tqtest {

// A signature of four characters as the big-endian number it is stored as.
DWORD IccSig(const char* four);

struct IccTagData {
    DWORD sig;
    std::vector<BYTE> data;
};

struct IccFixture {
    DWORD deviceClass = IccSig("prtr");
    DWORD colorSpace = IccSig("RGB ");
    DWORD connection = IccSig("RGB ");
    std::vector<IccTagData> tags;

    // The whole file; its size field holds the file's length.
    std::vector<BYTE> Bytes() const;
};

// Output values of a grid point: node holds one index per input channel
// (first input first).
using IccGridFn = std::function<BYTE(const std::vector<int>& node, int channel)>;

// The 256 entries of a curve that passes every value through.
std::vector<BYTE> IdentityCurve();

// A lut8 ("mft1") tag: identity matrix, the same input curve on every input
// and output curve on every output, the grid in the format's order (first
// input slowest).
std::vector<BYTE> Lut8Tag(int inputs, int outputs, int grid, const IccGridFn& point,
                          const std::vector<BYTE>& inCurve = IdentityCurve(),
                          const std::vector<BYTE>& outCurve = IdentityCurve());
// An "XYZ " tag of one s15Fixed16 triple, a "curv" tag of one gamma.
std::vector<BYTE> XyzTag(double x, double y, double z);
std::vector<BYTE> GammaTag(double gamma);

// An RGB profile whose "B2A0" is a 3-in, 3-out lut8 of that grid.
IccFixture LutProfile(int grid, const IccGridFn& point);
// A matrix and tone-curve profile (connection space "XYZ ", no "B2A0").
IccFixture MatrixProfile();

}  // namespace tqtest
