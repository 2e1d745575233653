#ifndef ZORLAN_PROGRAMGUARDS_H
#define ZORLAN_PROGRAMGUARDS_H

// What every program sets up before it reads anything, so that no failure passes for a success:
// standard output through a buffer that remembers why a write failed (a full disk, a closed pipe
// or descriptor), and an allocation that fails reported as "out of memory" with exit status 2
// wherever it happens.

namespace ZORLAN {

constexpr int EXIT_PROGRAM_FAILURE = 2;

// Puts the buffer under std::cout, turns SIGPIPE into a write error, and makes every failed
// allocation throw std::bad_alloc (the programs' allocator would otherwise abort); one that escapes
// ends the program with "<program>: out of memory" and exit status 2.
void installProgramGuards(const char* program);

// Ends the program at once with "<program>: out of memory" on standard error and exit status 2,
// taking away the file given to removeOnFailure: for an allocator that reports running out rather
// than throwing.
[[noreturn]] void exitOutOfMemory();
// The one file (a page being written) that an exit through exitOutOfMemory takes away; nullptr for
// none. The text must live until it is replaced.
void removeOnFailure(const char* path);

// Input files read by mapping them (text/TextReader.h: mapInputFiles): no copy of their bytes.
// A file cut short by another program while it is mapped then ends the program with
// "<program>: an input file was cut short while it was read" and `exitStatus`, not a crash.
void readInputFilesMapped(int exitStatus);

// Flushes std::cout. False, after one line on standard error
// ("<program>: cannot write standard output: No space left on device"), when anything written to
// it was lost.
bool standardOutputWritten();

} // namespace ZORLAN

#endif
