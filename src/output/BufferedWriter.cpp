/*
 * Implements the writer's slow paths. flush either streams the filled bytes or, for a held writer,
 * moves them into the HeldOutput. write(HeldOutput) replays another writer's parts after this
 * one's. rawBeyondRoom takes pieces larger than the room left. `flushed` adds every byte passed
 * on, so written() stays right across flushes.
 */
#include "output/BufferedWriter.h"

#include <algorithm>
#include <charconv>
#include <ostream>

namespace ZORLAN {

BufferedWriter::BufferedWriter(std::ostream& out)
    : out(&out), buffer(new char[kSize]), cursor(buffer.get()), end(buffer.get() + kSize) {}

BufferedWriter::BufferedWriter(HeldOutput& held)
    : out(nullptr), held(&held), buffer(new char[kSize]), cursor(buffer.get()), end(buffer.get() + kSize) {}

void BufferedWriter::flush() {
    const auto size = static_cast<std::size_t>(cursor - buffer.get());
    if (held != nullptr) {
        // A full buffer is handed over whole and a fresh one allocated in its place, avoiding a
        // copy; the cursor reset below then points into the new buffer.
        if (size == kSize) {
            held->buffers.emplace_back(std::move(buffer), size);
            buffer.reset(new char[kSize]);
            end = buffer.get() + kSize;
        } else if (size != 0) {
            // A part: held in as many bytes as it has, for many small parts are held at once.
            std::unique_ptr<char[]> part(new char[size]);
            std::memcpy(part.get(), buffer.get(), size);
            held->buffers.emplace_back(std::move(part), size);
        }
    } else {
        // A stream writer keeps its buffer and reuses it once the cursor is reset.
        out->write(buffer.get(), static_cast<std::streamsize>(size));
    }
    flushed += size;
    cursor = buffer.get();
}

void BufferedWriter::write(const HeldOutput& other, std::size_t skip) {
    for (const auto& [bytes, size] : other.buffers) {
        // `skip` is used up across parts. For example, skip 10 over parts of 4 and 20 bytes drops
        // all of the first part and 6 bytes of the second.
        const std::size_t skipped = std::min(skip, size);
        skip -= skipped;
        const char* const text = bytes.get() + skipped;
        const std::size_t length = size - skipped;
        // For a stream writer only: flushing first keeps the order, then a large part goes
        // straight to the stream. A held writer always copies through raw().
        if (held == nullptr && length >= kSize / 2) {
            // A full buffer goes out as it is rather than copied.
            flush();
            out->write(text, static_cast<std::streamsize>(length));
            flushed += length;
        } else {
            raw(text, length);
        }
    }
}

void BufferedWriter::rawBeyondRoom(const char* text, std::size_t size) {
    flush();
    // A piece larger than a whole buffer goes straight to a stream. A held writer instead cuts it
    // into full buffers, which flush keeps without copying, and leaves the remainder in the
    // buffer.
    if (size > kSize && held == nullptr) {
        out->write(text, static_cast<std::streamsize>(size));
        flushed += size;
        return;
    }
    while (size > kSize) {
        std::memcpy(cursor, text, kSize);
        cursor += kSize;
        text += kSize;
        size -= kSize;
        flush();
    }
    std::memcpy(cursor, text, size);
    cursor += size;
}

void BufferedWriter::integer(long long value) {
    // 24 bytes holds the longest long long in decimal, the minimum's sign plus 19 digits.
    char* at = room(24);
    advance(std::to_chars(at, end, value).ptr);
}

} // namespace ZORLAN
