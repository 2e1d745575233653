// What the reading tests share: a temporary data directory written from strings, and a clean
// process-wide reader state around each test.
#ifndef CHECKER_TESTS_READINGSUPPORT_H
#define CHECKER_TESTS_READINGSUPPORT_H

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <system_error>

#include "compat/Costs.h"
#include "compat/Distance.h"

namespace reading_test {

namespace fs = std::filesystem;

// A temporary data directory holding the given files, removed afterwards.
class DataDirectory {
public:
    explicit DataDirectory(const std::map<std::string, std::string>& files) {
        std::string pattern = (fs::temp_directory_path() / "reading-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a temporary directory");
        }
        path_ = pattern;
        for (const auto& file : files) {
            std::ofstream(path_ / file.first, std::ios::binary) << file.second;
        }
    }
    ~DataDirectory() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    DataDirectory(const DataDirectory&) = delete;
    DataDirectory& operator=(const DataDirectory&) = delete;

    std::string path() const { return path_.string(); }

private:
    fs::path path_;
};

// The readers fill process-wide tables; each test starts and leaves them empty.
class CleanReaderState : public testing::Test {
protected:
    void SetUp() override {
        ZORLAN::Distance::distances.clear();
        ZORLAN::Costs::Reset();
    }
    void TearDown() override {
        ZORLAN::Distance::distances.clear();
        ZORLAN::Costs::Reset();
    }
};

} // namespace reading_test

#endif
