/*
 * Lets the fuzz targets turn raw bytes into the checker's input files inside one scratch directory
 * per process. The directory is made the first time scratchDirectory is called and removed at
 * exit. Every writer appends its file name to that path. writeRunInput splits a whole-run input
 * into the per-file pieces. LLVMFuzzerInitialize points std::cout at a stream that drops
 * everything and creates the directory before the first input.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <streambuf>

#include <fcntl.h>
#include <unistd.h>

namespace fuzzing {

namespace {

// Swallows anything written to standard output; the core writes there only when asked to.
class NullBuffer : public std::streambuf {
protected:
    // Returning not_eof tells the stream the character was taken, so the stream never goes into a
    // failed state.
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

// Memory-backed when possible: on a disk file system each rewritten input costs a flush.
std::string scratchBase() {
    // Creating entries in a directory needs both write and search permission.
    if (::access("/dev/shm", W_OK | X_OK) == 0) {
        return "/dev/shm";
    }
    const char* base = std::getenv("TMPDIR");
    return base != nullptr && *base != '\0' ? base : "/tmp";
}

std::string makeScratchDirectory() {
    // mkdtemp fills in the six Xs in place, so `pattern` becomes the path it created. A failure
    // aborts the fuzzer.
    std::string pattern = scratchBase() + "/checker-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("checker fuzz: mkdtemp");
        std::abort();
    }
    return pattern;
}

void removeScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(scratchDirectory(), ignored);
}

} // namespace

const std::string& scratchDirectory() {
    static const std::string directory = [] {
        std::string made = makeScratchDirectory();
        return made;
    }();
    // The comma expression registers the cleanup once, on the first call. It is registered after
    // `directory` is built, so it runs before that string is destroyed.
    static const bool cleanupRegistered = (std::atexit(removeScratchDirectory), true);
    (void)cleanupRegistered;
    return directory;
}

std::string writeScratchFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
    const std::string path = scratchDirectory() + name;
    ::unlink(path.c_str()); // a fresh file: truncating one in place can force a flush
    // O_EXCL depends on the unlink above. A file that is still there makes open fail, and the
    // fuzzer aborts.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::perror("checker fuzz: open");
        std::abort();
    }
    std::size_t written = 0;
    // write may take only part of the bytes, so the loop goes on from the count written so far.
    while (written < size) {
        const ssize_t count = ::write(fd, data + written, size - written);
        if (count < 0) {
            std::perror("checker fuzz: write");
            std::abort();
        }
        written += static_cast<std::size_t>(count);
    }
    ::close(fd);
    return path;
}

void removeScratchFile(const std::string& name) { ::unlink((scratchDirectory() + name).c_str()); }

// Each file is removed before its piece is written, so nothing from the previous input survives.
// For example, "a%%(absent)%%b" writes flights as "a", leaves out airports, writes dist as "b" and
// only removes the other eight.
void writeRunInput(std::string_view input, bool crlf) {
    constexpr std::string_view separator = "%%";
    std::size_t start = 0;
    bool piecesLeft = true;
    for (const ZORLAN::InputFileEntry& entry : ZORLAN::kInputFiles) {
        const std::string name(entry.name);
        removeScratchFile(name);
        if (!piecesLeft) {
            continue;
        }
        std::size_t end = input.find(separator, start);
        if (end == std::string_view::npos) {
            end = input.size();
            piecesLeft = false;
        }
        const std::string_view piece = input.substr(start, end - start);
        // After the last piece `start` points past the end, but piecesLeft is false then, so
        // `start` is not read again.
        start = end + separator.size();
        if (piece == "(absent)") {
            continue;
        }
        std::string contents;
        for (char c : piece) {
            // With crlf, "x\ny" becomes "x\r\ny", and a "\r\n" already there would become
            // "\r\r\n".
            if (c == '\n' && crlf) {
                contents += '\r';
            }
            contents += c;
        }
        writeScratchFile(name, reinterpret_cast<const std::uint8_t*>(contents.data()), contents.size());
    }
}

std::ostream& discardingStream() {
    static NullBuffer buffer;
    static std::ostream stream(&buffer);
    return stream;
}

std::string writeInputFile(ZORLAN::InputFile file, const std::uint8_t* data, std::size_t size) {
    return writeScratchFile(std::string(ZORLAN::inputFileEntry(file).name), data, size);
}

void checkInputErrorMessage(const ZORLAN::InputError& error) {
    const std::string message = error.what();
    if (message.compare(0, scratchDirectory().size() + 1, scratchDirectory() + "/") != 0 ||
        message.find_first_of("\n\r") != std::string::npos) {
        std::fprintf(stderr, "input error message is not one line naming the file: %s\n", message.c_str());
        std::abort();
    }
}

} // namespace fuzzing

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Output that the code under test writes to std::cout is dropped. The directory is also made
    // here, so its cost does not fall on the first input.
    std::cout.rdbuf(fuzzing::discardingStream().rdbuf());
    fuzzing::scratchDirectory();
    return 0;
}
