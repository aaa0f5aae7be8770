// tqprofiles <folder>: writes the driver's colour profiles into a folder.
#include <cstdio>

#include "driver_profiles.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tqprofiles <output folder>\n");
        return 2;
    }
    std::string error;
    if (!tqtools::WriteDriverProfiles(argv[1], &error)) {
        std::fprintf(stderr, "tqprofiles: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
