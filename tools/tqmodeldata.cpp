// tqmodeldata <file> [model]: writes the model data file of a model of the
// family (its index, 1 to 12), by default of this build's model.
#include <cstdio>

#include "model_data.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: tqmodeldata <output file> [model index 1-12]\n");
        return 2;
    }
    const tqtools::ModelDataRow* row = tqtools::ModelDataRowArgument(argc == 3 ? argv[2] : nullptr);
    if (!row) {
        std::fprintf(stderr, "tqmodeldata: no model %s\n", argv[2]);
        return 2;
    }
    std::string error;
    if (!tqtools::WriteModelData(*row, argv[1], &error)) {
        std::fprintf(stderr, "tqmodeldata: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
