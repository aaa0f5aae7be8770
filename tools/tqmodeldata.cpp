// tqmodeldata <file>: writes the model data file of this build's model.
#include <cstdio>

#include "model_data.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tqmodeldata <output file>\n");
        return 2;
    }
    std::string error;
    if (!tqtools::WriteModelData(tqtools::BuildModelData(), argv[1], &error)) {
        std::fprintf(stderr, "tqmodeldata: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
