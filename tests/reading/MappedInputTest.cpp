// The checker maps its input files rather than copying them: the text must read as the copy does,
// and a file cut short while mapped must end the program with a message, not a crash.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "run/ProgramGuards.h"
#include "text/TextReader.h"

namespace {

using namespace ZORLAN;
namespace fs = std::filesystem;

fs::path writeTemporary(const std::string& name, const std::string& content) {
    const fs::path file = fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()) + ".csv");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
    return file;
}

TEST(MappedInput, ReadsAsTheCopy) {
    const struct {
        const char* name;
        std::string content;
    } cases[] = {
        {"a byte-order mark", "\xEF\xBB\xBF" "1 A 10 3 131 10/05/08 E\r\n"},
        {"a page and a byte, no final newline", std::string(4096, 'x') + "y"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = writeTemporary("mapped", c.content);
        InputText copied;
        ASSERT_TRUE(loadInputFile(file.string(), copied));
        mapInputFiles(true);
        InputText mapped;
        const bool loaded = loadInputFile(file.string(), mapped);
        mapInputFiles(false);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(mapped.view(), copied.view());
        EXPECT_EQ(mapped.bytes(), copied.bytes());
        // Pages given back read again as the file.
        mapped.forget(0, mapped.view().size());
        EXPECT_EQ(mapped.view(), copied.view());
        fs::remove(file);
    }
}

TEST(MappedInputDeathTest, FileCutShortWhileMappedEndsTheProgramWithAMessage) {
    const fs::path file = writeTemporary("cut-short", std::string(1 << 16, 'x'));
    EXPECT_EXIT(
        {
            readInputFilesMapped(1);
            InputText text;
            if (!loadInputFile(file.string(), text) || ::truncate(file.c_str(), 0) != 0) {
                std::_Exit(3);
            }
            volatile char last = text.view().back();
            static_cast<void>(last);
            std::_Exit(4);
        },
        ::testing::ExitedWithCode(1), "an input file was cut short while it was read");
    fs::remove(file);
}

} // namespace
