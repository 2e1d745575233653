#ifndef ZORLAN_OUTPUT_HTMLTEXT_H
#define ZORLAN_OUTPUT_HTMLTEXT_H

// Building an HTML page into a buffer: raw markup, escaped text from the input files, numbers.
// Everything that comes from a file goes through text(), which escapes the five markup
// characters and shows control bytes as \xNN, so no input can open a tag or end an attribute;
// bytes that are not UTF-8 show as U+FFFD.

#include <iosfwd>
#include <string>
#include <string_view>

#include "output/BufferedWriter.h"

namespace ZORLAN {

// On the one buffered writer: goes to `out` whenever the buffer fills, and at the end.
class HtmlBuffer {
public:
    explicit HtmlBuffer(std::ostream& out) : out(out) {}
    HtmlBuffer(const HtmlBuffer&) = delete;
    HtmlBuffer& operator=(const HtmlBuffer&) = delete;

    HtmlBuffer& raw(std::string_view markup);
    HtmlBuffer& text(std::string_view content); // escaped; also right for attribute values
    // An identifier from the data in element content: one over kShownIdentifier bytes is cut, with
    // the whole in its hover, so that it cannot stretch a row or a table.
    HtmlBuffer& identifier(std::string_view content);
    static constexpr std::size_t kShownIdentifier = 200;
    HtmlBuffer& num(long long value);
    // A value given in tenths, written with one decimal (`153` gives 15.3, `150` gives 15).
    HtmlBuffer& tenths(long long value);

    void flush() { out.flush(); }
    // Bytes written so far, flushed or not.
    std::size_t written() const { return out.written(); }

private:
    BufferedWriter out;
    std::string escaped; // text() escapes here first
};

std::string escapeHtml(std::string_view content);

} // namespace ZORLAN

#endif
