// tqmodeldata <file> [model]: writes the model data file of a model of the
// family (its index, 1 to 12), by default of this build's model.
#include <cstdio>
#include <cstdlib>

#include "model_data.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: tqmodeldata <output file> [model index 1-12]\n");
        return 2;
    }
    const tqtools::ModelDataRow* row = &tqtools::BuildModelDataRow();
    if (argc == 3) {
        char* end = nullptr;
        long model = std::strtol(argv[2], &end, 10);
        row = *end ? nullptr : tqtools::ModelDataRowOf(static_cast<int>(model));
        if (!row) {
            std::fprintf(stderr, "tqmodeldata: no model %s\n", argv[2]);
            return 2;
        }
    }
    std::string error;
    if (!tqtools::WriteModelData(*row, argv[1], &error)) {
        std::fprintf(stderr, "tqmodeldata: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
