#include "output/HtmlText.h"

#include <charconv>
#include <climits>
#include <ostream>

namespace ZORLAN {

namespace {

// The length of the well-formed UTF-8 sequence at `at` (its first byte at least 0x80), or 0.
std::size_t utf8SequenceAt(std::string_view content, std::size_t at) {
    const auto byte = [&content](std::size_t i) { return static_cast<unsigned char>(content[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    unsigned char low = 0x80; // the range of the second byte, narrowed against overlong forms and surrogates
    unsigned char high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        low = lead == 0xe0 ? 0xa0 : 0x80;
        high = lead == 0xed ? 0x9f : 0xbf;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    } else {
        return 0;
    }
    if (at + length > content.size() || byte(at + 1) < low || byte(at + 1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(at + i) < 0x80 || byte(at + i) > 0xbf) {
            return 0;
        }
    }
    return length;
}

void appendEscaped(std::string& to, std::string_view content) {
    static const char* const kHex = "0123456789abcdef";
    for (std::size_t at = 0; at < content.size(); ++at) {
        const char c = content[at];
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
            if (byte >= 0x80) {
                // A browser would guess at bytes that are not UTF-8; they show as the replacement
                // character, as in the JSON.
                const std::size_t length = utf8SequenceAt(content, at);
                if (length == 0) {
                    to += "\xEF\xBF\xBD";
                } else {
                    to.append(content.substr(at, length));
                    at += length - 1;
                }
            } else if ((byte < 0x20 && c != '\t' && c != '\n') || byte == 0x7f) {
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

HtmlBuffer& HtmlBuffer::identifier(std::string_view content) {
    if (content.size() <= kShownIdentifier) {
        return text(content);
    }
    // Cut at a character's start, so that the cut does not make a replacement character.
    std::size_t cut = kShownIdentifier;
    while (cut > 0 && (static_cast<unsigned char>(content[cut]) & 0xc0) == 0x80) {
        --cut;
    }
    raw("<span title=\"").text(content).raw("\">").text(content.substr(0, cut));
    return raw("\u2026</span>");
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
