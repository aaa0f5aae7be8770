// tqprint ROOT MODULES FILE: prepares the Windows root ROOT with the modules
// of MODULES and prints FILE on its printer through a printer DC: a page
// script, a text file (".txt") or a BMP (".bmp"). Exits 0 when the job
// was printed, 1 with a message otherwise.
#include <cstdio>

#include "prepare_root.h"
#include "printjob/printjob.h"
#include "winplat_test.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: tqprint ROOT MODULES FILE\n");
        return 2;
    }
    tqtools::RootReport root;
    if (!tqtools::PrepareRoot(argv[1], argv[2], &root)) {
        std::fprintf(stderr, "tqprint: %s\n", root.error.c_str());
        return 1;
    }
    tqprint::PrintReport report;
    std::string error;
    if (tqprint::PrintFile(root.printer, argv[3], &report, &error) != 0) {
        std::fprintf(stderr, "tqprint: %s: %s\n", argv[3], error.c_str());
        return 1;
    }
    std::printf("%d pages printed into %s\n", report.pages,
                winplat::PrinterOutputPath(root.printer).c_str());
    return 0;
}
