#include "run/ProgramGuards.h"

#include "text/TextReader.h"

#include <cerrno> // program_invocation_short_name
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <new>
#include <streambuf>
#include <string>

#include <unistd.h>

namespace ZORLAN {

namespace {

// Before main sets it, the name the program was started by.
const char* programName = program_invocation_short_name;
const char* removedOnFailure = nullptr;
int mappedInputLostStatus = EXIT_PROGRAM_FAILURE;

// A mapped input file's page that the file no longer holds was read. Nothing is allocated here.
void onMappedInputLost(int) {
    const ssize_t name = ::write(STDERR_FILENO, programName, std::strlen(programName));
    static const char kRest[] = ": an input file was cut short while it was read\n";
    const ssize_t rest = ::write(STDERR_FILENO, kRest, sizeof kRest - 1);
    static_cast<void>(name);
    static_cast<void>(rest);
    std::_Exit(mappedInputLostStatus);
}

// Standard output, written with write(2) in large blocks; the first failure is kept with its
// reason, and later output is dropped.
class StandardOutputBuffer : public std::streambuf {
public:
    StandardOutputBuffer() { setp(buffer, buffer + sizeof buffer); }
    int error() const { return failure; }

protected:
    int_type overflow(int_type c) override {
        if (!drain()) {
            return traits_type::eof();
        }
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return drain() ? 0 : -1; }

private:
    bool drain() {
        const char* from = pbase();
        const char* const to = pptr();
        while (failure == 0 && from != to) {
            const ssize_t count = ::write(STDOUT_FILENO, from, static_cast<std::size_t>(to - from));
            if (count < 0 && errno == EINTR) {
                continue;
            }
            if (count <= 0) {
                failure = count < 0 ? errno : EIO;
                break;
            }
            from += count;
        }
        setp(buffer, buffer + sizeof buffer);
        return failure == 0;
    }

    char buffer[1 << 16];
    int failure = 0;
};

// Lives to the process's very end: std::cout is flushed at exit after static objects are destroyed.
StandardOutputBuffer* standardOutput = nullptr;

std::terminate_handler previousTerminate = nullptr;

// A bad_alloc that no handler caught, or one thrown where no exception may pass (a destructor, a
// thread's body); anything else as before.
[[noreturn]] void onTerminate() {
    if (std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::bad_alloc&) {
            exitOutOfMemory();
        } catch (...) {
        }
    }
    if (previousTerminate != nullptr) {
        previousTerminate();
    }
    std::abort();
}

} // namespace

void exitOutOfMemory() {
    // Nothing is allocated here: the message is written from fixed pieces.
    if (removedOnFailure != nullptr) {
        ::unlink(removedOnFailure);
    }
    const ssize_t name = ::write(STDERR_FILENO, programName, std::strlen(programName));
    const ssize_t rest = ::write(STDERR_FILENO, ": out of memory\n", 16);
    static_cast<void>(name);
    static_cast<void>(rest);
    std::_Exit(EXIT_PROGRAM_FAILURE);
}

void removeOnFailure(const char* path) { removedOnFailure = path; }

void installProgramGuards(const char* program) {
    programName = program;
    std::signal(SIGPIPE, SIG_IGN); // a closed pipe is then a write error with a message
    // Never destroyed: the standard streams are flushed after every static object is gone.
    if (standardOutput == nullptr) {
        standardOutput = new StandardOutputBuffer;
    }
    std::cout.rdbuf(standardOutput);
    // The allocator calls the handler when it has no memory; without one it aborts.
    std::set_new_handler([] { throw std::bad_alloc(); });
    previousTerminate = std::set_terminate(onTerminate);
}

void readInputFilesMapped(int exitStatus) {
    mappedInputLostStatus = exitStatus;
    struct sigaction action {};
    action.sa_handler = onMappedInputLost;
    sigemptyset(&action.sa_mask);
    if (::sigaction(SIGBUS, &action, nullptr) == 0) {
        mapInputFiles(true);
    }
}

bool standardOutputWritten() {
    std::cout.flush();
    const int error = standardOutput != nullptr ? standardOutput->error() : (std::cout ? 0 : EIO);
    if (error == 0 && std::cout) {
        return true;
    }
    std::cerr << programName << ": cannot write standard output: " << std::strerror(error != 0 ? error : EIO)
              << std::endl;
    return false;
}

} // namespace ZORLAN
