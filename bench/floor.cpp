// bench_floor <data-directory>
// Reads the eleven input files of a data directory and splits them into
// whitespace-separated words, nothing more: the least any evaluation of the
// directory must spend. Prints the number of words.

#include <cstddef>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

#include "text/InputFiles.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Whole file in one buffer, one read, no per-word allocation.
bool readFile(const std::string& path, std::string& buffer) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    bool read = std::fseek(file, 0, SEEK_END) == 0;
    const long size = read ? std::ftell(file) : -1;
    read = size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
    if (read) {
        buffer.resize(static_cast<std::size_t>(size));
        read = std::fread(buffer.data(), 1, buffer.size(), file) == buffer.size();
    }
    std::fclose(file);
    return read;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: bench_floor <data-directory>\n";
        return 2;
    }
    std::string buffer;
    std::size_t words = 0;
    std::size_t wordBytes = 0;
    std::size_t fileBytes = 0;
    for (const ZORLAN::InputFileEntry& file : ZORLAN::kInputFiles) {
        const std::string path = std::string(argv[1]) + std::string(file.name);
        if (!readFile(path, buffer)) {
            std::cerr << "bench_floor: cannot read " << path << '\n';
            return 1;
        }
        fileBytes += buffer.size();
        const std::string_view text(buffer);
        std::size_t position = 0;
        while (position < text.size()) {
            while (position < text.size() && isBlank(text[position]))
                ++position;
            const std::size_t start = position;
            while (position < text.size() && !isBlank(text[position]))
                ++position;
            if (position > start) {
                const std::string_view word = text.substr(start, position - start);
                ++words;
                wordBytes += word.size();
            }
        }
    }
    std::cout << words << " words (" << wordBytes << " bytes of " << fileBytes << ")\n";
    return 0;
}
