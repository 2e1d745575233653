#ifndef CHECKER_FUZZ_SUPPORT_H
#define CHECKER_FUZZ_SUPPORT_H

// What every fuzz target shares: a private scratch directory for the input files, a sink that
// drops what the readers have to say, and the rule that an InputError is the only acceptable way
// for bad input to end a read.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "text/Diagnostics.h"
#include "text/InputError.h"
#include "text/InputFiles.h"

namespace fuzzing {

// Created on first use under $TMPDIR (or /tmp), removed when the process exits.
const std::string& scratchDirectory();

// Writes the bytes to <scratch directory><name>; `name` begins with "/" like the file-name
// constants. Returns the whole path.
std::string writeScratchFile(const std::string& name, const std::uint8_t* data, std::size_t size);
void removeScratchFile(const std::string& name);

// A whole run's input: the eleven files in reading order (flights, airports, dist, itineraries,
// sol_itineraries, rotations, aircraft, sol_rotations, alt_flights, position, config) separated
// by "%%". A piece that is exactly "(absent)", and every file after the last piece, is left out of
// the scratch directory. With `crlf`, every line feed is written as CRLF.
void writeRunInput(std::string_view input, bool crlf);

// Writes the bytes as the input file `file` of the scratch directory; returns the whole path.
std::string writeInputFile(ZORLAN::InputFile file, const std::uint8_t* data, std::size_t size);

// A stream that swallows everything written to it.
std::ostream& discardingStream();

class DiscardingSink : public ZORLAN::DiagnosticSink {
public:
    void report(const ZORLAN::Diagnostic&) override {}
};

// The message of an input error must be one line that names a file of the scratch directory.
void checkInputErrorMessage(const ZORLAN::InputError& error);

// Runs `read`; an InputError is the expected end for bad input, anything else escapes and is a
// finding.
template <class Read>
void expectOnlyInputErrors(Read read) {
    try {
        read();
    } catch (const ZORLAN::InputError& error) {
        checkInputErrorMessage(error);
    }
}

} // namespace fuzzing

#endif
