#ifndef ZORLAN_BUFFEREDWRITER_H
#define ZORLAN_BUFFEREDWRITER_H

// Output formed straight into a fixed buffer that goes to the stream whenever it fills: the
// audit's text, JSON and page write tens of megabytes in a few hundred thousand small pieces, and
// a stream insertion or a std::string append per piece costs more than the rest of a writer. The
// one such buffer of the writers.

#include <cstddef>
#include <cstring>
#include <iosfwd>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace ZORLAN {

// Output formed for a stream that is not free yet (a part formed beside the caller, who writes the
// part before it): the buffers as they filled, in order.
class HeldOutput {
private:
    friend class BufferedWriter;
    std::vector<std::pair<std::unique_ptr<char[]>, std::size_t>> buffers;
};

class BufferedWriter {
public:
    explicit BufferedWriter(std::ostream& out);
    // Into memory, for write(const HeldOutput&) later.
    explicit BufferedWriter(HeldOutput& held);
    BufferedWriter(const BufferedWriter&) = delete;
    BufferedWriter& operator=(const BufferedWriter&) = delete;
    ~BufferedWriter() { flush(); }

    void flush();
    // What another writer held, after what this one has written, less its first `skip` bytes.
    void write(const HeldOutput& held, std::size_t skip = 0);
    // Bytes written so far, flushed or not.
    std::size_t written() const { return flushed + static_cast<std::size_t>(cursor - buffer.get()); }

    void raw(const char* text, std::size_t size) {
        if (static_cast<std::size_t>(end - cursor) < size) {
            rawBeyondRoom(text, size);
            return;
        }
        std::memcpy(cursor, text, size);
        cursor += size;
    }
    void raw(std::string_view text) { raw(text.data(), text.size()); }
    void raw(char c) {
        if (cursor == end) {
            flush();
        }
        *cursor++ = c;
    }
    // A text whose length the compiler knows, such as `,"passengers":`.
    template <std::size_t N>
    void literal(const char (&text)[N]) {
        raw(text, N - 1);
    }
    // In decimal digits.
    void integer(long long value);

    // Room for `size` bytes (at most a few hundred) to be formed in place: write from the pointer
    // returned, then hand the end of what was written to advance().
    char* room(std::size_t size) {
        if (static_cast<std::size_t>(end - cursor) < size) {
            flush();
        }
        return cursor;
    }
    void advance(char* to) { cursor = to; }
    char* roomEnd() const { return end; }

private:
    static constexpr std::size_t kSize = 1 << 16;
    void rawBeyondRoom(const char* text, std::size_t size);

    std::ostream* out; // or held
    HeldOutput* held = nullptr;
    std::unique_ptr<char[]> buffer;
    char* cursor;
    char* end;
    std::size_t flushed = 0;
};

} // namespace ZORLAN

#endif
