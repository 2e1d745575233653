#include "output/HtmlText.h"

#include <charconv>
#include <climits>
#include <ostream>

namespace ZORLAN {

namespace {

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

HtmlBuffer& HtmlBuffer::raw(std::string_view markup) {
    out.raw(markup);
    return *this;
}

HtmlBuffer& HtmlBuffer::text(std::string_view content) {
    escaped.clear();
    appendEscaped(escaped, content);
    out.raw(escaped);
    return *this;
}

HtmlBuffer& HtmlBuffer::num(long long value) {
    out.integer(value);
    return *this;
}

HtmlBuffer& HtmlBuffer::tenths(long long value) {
    if (value < 0) {
        out.raw('-');
        // Negating the smallest value would overflow; no coordinate comes near it.
        value = value == LLONG_MIN ? LLONG_MAX : -value;
    }
    num(value / 10);
    if (value % 10 != 0) {
        out.raw('.');
        out.raw(static_cast<char>('0' + value % 10));
    }
    return *this;
}

} // namespace ZORLAN
