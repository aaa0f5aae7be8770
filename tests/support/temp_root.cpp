/*
 * Gives each test a folder of its own and makes it the process-wide root; the most recently built
 * TempRoot is the current one. The read and write helpers take plain host paths and do not depend
 * on that root.
 */
#include "support/temp_root.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "winplat_test.h"

namespace tqtest {

TempRoot::TempRoot() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tqroot-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable buffer.
    char* made = ::mkdtemp(tmpl.data());
    if (!made) throw std::runtime_error("mkdtemp failed");
    path_ = made;
    winplat::SetRoot(path_);
    winplat::MakeRootFolders();
}

TempRoot::~TempRoot() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string ReadHostFile(const std::string& hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteHostFile(const std::string& hostPath, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(hostPath).parent_path());
    std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace tqtest
