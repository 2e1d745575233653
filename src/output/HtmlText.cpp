#include "output/HtmlText.h"

#include <charconv>
#include <climits>
#include <ostream>

namespace ZORLAN {

namespace {

constexpr std::size_t kSpillBytes = 4u << 20;

void appendEscaped(std::string& to, std::string_view content) {
    static const char* const kHex = "0123456789abcdef";
    for (const char c : content) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '&':
            to += "&amp;";
            break;
        case '<':
            to += "&lt;";
            break;
        case '>':
            to += "&gt;";
            break;
        case '"':
            to += "&quot;";
            break;
        case '\'':
            to += "&#39;";
            break;
        default:
            if ((byte < 0x20 && c != '\t' && c != '\n') || byte == 0x7f) {
                to += "\\x";
                to += kHex[byte >> 4];
                to += kHex[byte & 0xf];
            } else {
                to += c;
            }
        }
    }
}

} // namespace

std::string escapeHtml(std::string_view content) {
    std::string escaped;
    escaped.reserve(content.size());
    appendEscaped(escaped, content);
    return escaped;
}

HtmlBuffer::~HtmlBuffer() { flush(); }

void HtmlBuffer::spill() {
    if (buffer.size() >= kSpillBytes) {
        flush();
    }
}

void HtmlBuffer::flush() {
    out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    flushed += buffer.size();
    buffer.clear();
}

HtmlBuffer& HtmlBuffer::raw(std::string_view markup) {
    buffer.append(markup);
    spill();
    return *this;
}

HtmlBuffer& HtmlBuffer::text(std::string_view content) {
    appendEscaped(buffer, content);
    spill();
    return *this;
}

HtmlBuffer& HtmlBuffer::num(long long value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    buffer.append(digits, result.ptr);
    return *this;
}

HtmlBuffer& HtmlBuffer::tenths(long long value) {
    if (value < 0) {
        buffer += '-';
        // Negating the smallest value would overflow; no coordinate comes near it.
        value = value == LLONG_MIN ? LLONG_MAX : -value;
    }
    num(value / 10);
    if (value % 10 != 0) {
        buffer += '.';
        buffer += static_cast<char>('0' + value % 10);
    }
    return *this;
}

} // namespace ZORLAN
