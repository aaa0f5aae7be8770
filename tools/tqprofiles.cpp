// tqprofiles <folder> [model]: writes the colour profiles that the model
// data file of a model of the family (its index, 1 to 12; by default this
// build's model) names into a folder.
#include <cstdio>

#include "driver_profiles.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: tqprofiles <output folder> [model index 1-12]\n");
        return 2;
    }
    const tqtools::ModelDataRow* row = tqtools::ModelDataRowArgument(argc == 3 ? argv[2] : nullptr);
    if (!row) {
        std::fprintf(stderr, "tqprofiles: no model %s\n", argv[2]);
        return 2;
    }
    std::string error;
    if (!tqtools::WriteDriverProfiles(*row, argv[1], &error)) {
        std::fprintf(stderr, "tqprofiles: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
