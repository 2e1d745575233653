#include "output/BufferedWriter.h"

#include <charconv>
#include <ostream>

namespace ZORLAN {

BufferedWriter::BufferedWriter(std::ostream& out)
    : out(out), buffer(new char[kSize]), cursor(buffer.get()), end(buffer.get() + kSize) {}

void BufferedWriter::flush() {
    const auto size = static_cast<std::size_t>(cursor - buffer.get());
    out.write(buffer.get(), static_cast<std::streamsize>(size));
    flushed += size;
    cursor = buffer.get();
}

void BufferedWriter::rawBeyondRoom(const char* text, std::size_t size) {
    flush();
    if (size > kSize) {
        out.write(text, static_cast<std::streamsize>(size));
        flushed += size;
        return;
    }
    std::memcpy(cursor, text, size);
    cursor += size;
}

void BufferedWriter::integer(long long value) {
    char* at = room(24);
    advance(std::to_chars(at, end, value).ptr);
}

} // namespace ZORLAN
