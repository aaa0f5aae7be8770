// Settings record: layout and the record test.
#include "devmode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// A record that passes the test: what the default builder writes into the
// identifying fields.
void FillIdentity(DRVDEVMODE* dm, DWORD code) {
    std::memset(dm, 0, sizeof(*dm));
    dm->dm.dmSpecVersion = DRVDM_SPECVERSION;
    dm->dm.dmDriverVersion = DRVDM_DRIVERVERSION;
    dm->dm.dmSize = DRVDM_PUBLICSIZE;
    dm->dm.dmDriverExtra = DRVDM_EXTRASIZE;
    dm->dm.dmFields = DRVDM_DEFAULTFIELDS;
    dm->pd.pdMark1 = 1;
    dm->pd.pdMark2 = 1;
    dm->pd.pdModelCode = code;
    dm->pd.pdSurfaceFormat = DRVSURF_COLOR24;
}

TEST(DevModeLayout, SizesOfTheParts) {
    EXPECT_EQ(sizeof(DEVMODEW), 220u);
    EXPECT_EQ(sizeof(PRIVDEVMODE), 2596u);
    EXPECT_EQ(sizeof(DRVDEVMODE), 2816u);
}

// The model code is stored as the four characters in the order shown.
TEST(DevModeLayout, ModelCodeBytesAtOffset1000) {
    DRVDEVMODE dm;
    FillIdentity(&dm, DRVCODE_K10);
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&dm);
    EXPECT_EQ(0, std::memcmp(bytes + 1000, "tsek", 4));
    EXPECT_EQ(1, bytes[248]);
    EXPECT_EQ(1, bytes[249]);
    EXPECT_EQ(0x08, bytes[756]);
    EXPECT_EQ(0x03, bytes[757]);
}

TEST(DevModeLayout, DefaultFieldsAreTheNamedBits) {
    const DWORD named = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_DEFAULTSOURCE |
                        DM_PRINTQUALITY | DM_COLOR | DM_YRESOLUTION | DM_COLLATE | DM_ICMMETHOD |
                        DM_ICMINTENT | DM_MEDIATYPE | DM_DITHERTYPE;
    EXPECT_EQ(named, 0x0780AF03u);
    EXPECT_EQ(static_cast<DWORD>(DRVDM_DEFAULTFIELDS), named);
}

TEST(IsDriverDevMode, NullIsNotARecord) { EXPECT_EQ(0, DmIsDriverDevMode(nullptr)); }

TEST(IsDriverDevMode, EveryCodeOfTheFamilyPasses) {
    const char* codes[] = {"olac", "ulac", "nlac", "agit", "ugit", "axuw", "tsek", "usek", "azyl"};
    for (const char* code : codes) {
        DRVDEVMODE dm;
        FillIdentity(&dm, 0);
        std::memcpy(reinterpret_cast<BYTE*>(&dm) + 1000, code, 4);
        EXPECT_EQ(1, DmIsDriverDevMode(&dm)) << code;
        dm.pd.pdSurfaceFormat = DRVSURF_MONO1;
        EXPECT_EQ(1, DmIsDriverDevMode(&dm)) << code;
    }
}

struct Damage {
    const char* what;
    void (*apply)(DRVDEVMODE*);
};

const Damage kDamages[] = {
    {"spec version", [](DRVDEVMODE* d) { d->dm.dmSpecVersion = 0x400; }},
    {"driver version", [](DRVDEVMODE* d) { d->dm.dmDriverVersion = 0x401; }},
    {"public size", [](DRVDEVMODE* d) { d->dm.dmSize = 156; }},
    {"extra size", [](DRVDEVMODE* d) { d->dm.dmDriverExtra = 2595; }},
    {"first mark", [](DRVDEVMODE* d) { d->pd.pdMark1 = 0; }},
    {"second mark", [](DRVDEVMODE* d) { d->pd.pdMark2 = 0; }},
    {"second mark two", [](DRVDEVMODE* d) { d->pd.pdMark2 = 2; }},
    {"unknown code", [](DRVDEVMODE* d) { d->pd.pdModelCode = DRVMODEL_CODE('t', 's', 'e', 'x'); }},
    {"code reversed", [](DRVDEVMODE* d) { d->pd.pdModelCode = DRVMODEL_CODE('k', 'e', 's', 't'); }},
    {"zero code", [](DRVDEVMODE* d) { d->pd.pdModelCode = 0; }},
    {"surface 0x0108", [](DRVDEVMODE* d) { d->pd.pdSurfaceFormat = 0x0108; }},
    {"surface 0", [](DRVDEVMODE* d) { d->pd.pdSurfaceFormat = 0; }},
};

TEST(IsDriverDevMode, DamagedRecordsFail) {
    for (const Damage& damage : kDamages) {
        DRVDEVMODE dm;
        FillIdentity(&dm, DRVCODE_K10);
        ASSERT_EQ(1, DmIsDriverDevMode(&dm));
        damage.apply(&dm);
        EXPECT_EQ(0, DmIsDriverDevMode(&dm)) << damage.what;
    }
}

// A public-only record held in a buffer of exactly its size: the test fails
// on the size fields without reading the private part (the sanitizer would
// report a read past the buffer).
TEST(IsDriverDevMode, PublicOnlyRecordIsNotReadPastItsEnd) {
    std::unique_ptr<BYTE, decltype(&std::free)> buffer(
        static_cast<BYTE*>(std::malloc(sizeof(DEVMODEW))), &std::free);
    ASSERT_NE(buffer, nullptr);
    DRVDEVMODE full;
    FillIdentity(&full, DRVCODE_K10);
    full.dm.dmDriverExtra = 0;
    std::memcpy(buffer.get(), &full, sizeof(DEVMODEW));
    EXPECT_EQ(0, DmIsDriverDevMode(reinterpret_cast<const DRVDEVMODE*>(buffer.get())));
}

// A record of another driver: a public part with its own private size.
TEST(IsDriverDevMode, ForeignRecordFails) {
    DRVDEVMODE dm;
    FillIdentity(&dm, DRVCODE_K10);
    dm.dm.dmDriverVersion = 0x0100;
    dm.dm.dmDriverExtra = 1024;
    EXPECT_EQ(0, DmIsDriverDevMode(&dm));
}

}  // namespace
