/*
 * Builds small ICC profiles in memory. The tag functions produce the bytes of single tags, and
 * IccFixture::Bytes joins them behind a header and a tag table, with numbers in big-endian order.
 * LutProfile and MatrixProfile return the fixture, not its bytes, so a test can change fields or
 * tags before calling Bytes.
 */
#include "support/icc_writer.h"

#include <cmath>

namespace tqtest {
namespace {

// Overwrites in place, so b must already hold the four bytes at that position.
void Put32(std::vector<BYTE>& b, size_t at, DWORD v) {
    for (int i = 0; i < 4; i++) b[at + i] = static_cast<BYTE>(v >> (24 - 8 * i));
}

void Append32(std::vector<BYTE>& b, DWORD v) {
    b.resize(b.size() + 4);
    Put32(b, b.size() - 4, v);
}

// Every point of a grid of g per axis over 'inputs' axes, first axis slowest.
void ForEachNode(int inputs, int grid, const std::function<void(const std::vector<int>&)>& fn) {
    std::vector<int> node(inputs, 0);
    for (;;) {
        fn(node);
        // Counts like an odometer: an axis that reaches grid returns to 0 and carries to the one
        // before, and a carry out of axis 0 ends the walk. Two axes with a grid of 2 give 00, 01,
        // 10, 11. The grid must be at least 1.
        int axis = inputs - 1;
        while (axis >= 0 && ++node[axis] == grid) node[axis--] = 0;
        if (axis < 0) return;
    }
}

}  // namespace

// Needs four characters. The BYTE casts stop a character above 0x7F from spreading its sign over
// the others.
DWORD IccSig(const char* four) {
    return static_cast<DWORD>(static_cast<BYTE>(four[0])) << 24 | static_cast<BYTE>(four[1]) << 16 |
           static_cast<BYTE>(four[2]) << 8 | static_cast<BYTE>(four[3]);
}

std::vector<BYTE> IccFixture::Bytes() const {
    std::vector<BYTE> b(128, 0);
    Put32(b, 4, IccSig("none"));
    Put32(b, 8, 0x02100000);  // version 2.1
    Put32(b, 12, deviceClass);
    Put32(b, 16, colorSpace);
    Put32(b, 20, connection);
    Put32(b, 36, IccSig("acsp"));
    Append32(b, static_cast<DWORD>(tags.size()));
    size_t table = b.size();
    // The table is reserved before any data so that offsets are final when written. With two tags
    // it fills bytes 132 to 155.
    b.resize(table + 12 * tags.size());
    for (size_t i = 0; i < tags.size(); i++) {
        while (b.size() % 4) b.push_back(0);
        // The offset is taken after padding, but the length leaves padding out: 14 bytes at 156
        // end at 170, and the next tag starts at 172.
        Put32(b, table + 12 * i, tags[i].sig);
        Put32(b, table + 12 * i + 4, static_cast<DWORD>(b.size()));
        Put32(b, table + 12 * i + 8, static_cast<DWORD>(tags[i].data.size()));
        b.insert(b.end(), tags[i].data.begin(), tags[i].data.end());
    }
    // The total size is known only now, so it is filled in last.
    Put32(b, 0, static_cast<DWORD>(b.size()));
    return b;
}

std::vector<BYTE> IdentityCurve() {
    std::vector<BYTE> c(256);
    for (int v = 0; v < 256; v++) c[v] = static_cast<BYTE>(v);
    return c;
}

// Curves are inserted as given, once per channel, and an 8-bit table needs 256 bytes in each.
// Three channels each way with a grid of 2 take 48 + 768 + 24 + 768 = 1608 bytes.
std::vector<BYTE> Lut8Tag(int inputs, int outputs, int grid, const IccGridFn& point,
                          const std::vector<BYTE>& inCurve, const std::vector<BYTE>& outCurve) {
    std::vector<BYTE> b;
    Append32(b, IccSig("mft1"));
    Append32(b, 0);
    b.push_back(static_cast<BYTE>(inputs));
    b.push_back(static_cast<BYTE>(outputs));
    b.push_back(static_cast<BYTE>(grid));
    b.push_back(0);
    // An identity matrix in 16.16 fixed point, where 0x10000 is 1.0.
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++) Append32(b, r == c ? 0x10000 : 0);
    for (int i = 0; i < inputs; i++) b.insert(b.end(), inCurve.begin(), inCurve.end());
    ForEachNode(inputs, grid, [&](const std::vector<int>& node) {
        for (int c = 0; c < outputs; c++) b.push_back(point(node, c));
    });
    for (int o = 0; o < outputs; o++) b.insert(b.end(), outCurve.begin(), outCurve.end());
    return b;
}

std::vector<BYTE> XyzTag(double x, double y, double z) {
    std::vector<BYTE> b;
    Append32(b, IccSig("XYZ "));
    Append32(b, 0);
    for (double v : {x, y, z}) Append32(b, static_cast<DWORD>(std::lround(v * 65536.0)));
    return b;
}

std::vector<BYTE> GammaTag(double gamma) {
    std::vector<BYTE> b;
    Append32(b, IccSig("curv"));
    Append32(b, 0);
    Append32(b, 1);
    // A count of 1 means a single gamma in 8.8 fixed point: 2.2 becomes 563, bytes 02 33.
    WORD g = static_cast<WORD>(std::lround(gamma * 256.0));
    b.push_back(static_cast<BYTE>(g >> 8));
    b.push_back(static_cast<BYTE>(g));
    return b;
}

IccFixture LutProfile(int grid, const IccGridFn& point) {
    IccFixture f;
    f.tags.push_back({IccSig("B2A0"), Lut8Tag(3, 3, grid, point)});
    return f;
}

IccFixture MatrixProfile() {
    IccFixture f;
    f.deviceClass = IccSig("mntr");
    f.connection = IccSig("XYZ ");
    // The three colorants add up to about 0.964, 1.0, 0.825, the D50 white of the connection
    // space, so changing one shifts white.
    f.tags = {{IccSig("rXYZ"), XyzTag(0.4361, 0.2225, 0.0139)},
              {IccSig("gXYZ"), XyzTag(0.3851, 0.7169, 0.0971)},
              {IccSig("bXYZ"), XyzTag(0.1431, 0.0606, 0.7141)},
              {IccSig("rTRC"), GammaTag(2.2)},
              {IccSig("gTRC"), GammaTag(2.2)},
              {IccSig("bTRC"), GammaTag(2.2)}};
    return f;
}

}  // namespace tqtest
