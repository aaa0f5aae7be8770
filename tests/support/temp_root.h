// A fresh Windows root folder for one test, removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace tqtest {

class TempRoot {
public:
    TempRoot();
    ~TempRoot();
    TempRoot(const TempRoot&) = delete;
    TempRoot& operator=(const TempRoot&) = delete;

    const std::string& path() const { return path_; }
    // Host path of a file below the root, e.g. "c/WINDOWS/win.ini".
    std::string host(const std::string& relative) const { return path_ + "/" + relative; }

private:
    std::string path_;
};

// Fixture whose every test runs in its own root.
class RootTest : public ::testing::Test {
protected:
    TempRoot root_;
};

// Whole contents of a host file ("" when it is missing).
std::string ReadHostFile(const std::string& hostPath);
void WriteHostFile(const std::string& hostPath, const std::string& bytes);

}  // namespace tqtest
