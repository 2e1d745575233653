/*
 * Builds the messages of input errors, and the escaped forms that let data stand in any message.
 * describe forms "<path>:<line>: <problem> "<text>"[: <detail>]", and the public constructor keeps
 * the line. inRecord returns a copy marked as told, so the record note and the comma hint are
 * added at most once. quoteForMessage and escapeControlBytes write control bytes in the same \xHH
 * form.
 */
#include "text/InputError.h"

#include <cstdio>

namespace ZORLAN {

namespace {

std::string describe(const SourcePlace& place, const std::string& problem, std::string_view text,
                     const std::string& detail) {
    // `place.path` is dereferenced, so it must point at a live string.
    std::string message = *place.path + ":" + std::to_string(place.line) + ": " + problem + " " + quoteForMessage(text);
    if (!detail.empty()) {
        message += ": " + detail;
    }
    return message;
}

} // namespace

InputError::InputError(const SourcePlace& place, const std::string& problem, std::string_view text,
                       const std::string& detail)
    : std::runtime_error(describe(place, problem, text, detail)), errorLine(place.line) {}

InputError InputError::inRecord(int recordLine, bool recordHasComma) const {
    // An error that was already told, or that has no line, comes back unchanged.
    if (told || errorLine == 0) {
        return *this;
    }
    std::string message = what();
    if (recordLine > 0 && recordLine != errorLine) {
        message += " (record began on line " + std::to_string(recordLine) + ")";
    }
    if (recordHasComma) {
        message += "; hint: fields are separated by blanks or tabs, not commas";
    }
    // The private constructor sets `told`, so calling inRecord again returns this message as it
    // is.
    return InputError(message, errorLine);
}

void failAt(const SourcePlace& place, const std::string& problem, std::string_view text, const std::string& detail) {
    throw InputError(place, problem, text, detail);
}

namespace {

bool isControlByte(unsigned char c) { return c < 0x20 || c == 0x7f; }

void appendEscaped(std::string& text, unsigned char c) {
    char escaped[8];
    // A tab, 0x09, becomes the four characters \x09, which fit in 8 bytes together with the
    // terminator.
    std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
    text += escaped;
}

} // namespace

std::string escapeControlBytes(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        if (isControlByte(static_cast<unsigned char>(c))) {
            appendEscaped(escaped, static_cast<unsigned char>(c));
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::string quoteForMessage(std::string_view text) {
    constexpr std::size_t kMaxShown = 80;
    std::string quoted = "\"";
    // A 200-byte text shows its first 80 bytes, followed by `... (200 bytes)`.
    const std::size_t shown = text.size() > kMaxShown ? kMaxShown : text.size();
    for (std::size_t i = 0; i < shown; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Quotes and backslashes are escaped so that the quoted text ends only at its closing
        // quote.
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += static_cast<char>(c);
        } else if (isControlByte(c)) {
            appendEscaped(quoted, c);
        } else {
            quoted += static_cast<char>(c);
        }
    }
    quoted += '"';
    if (shown < text.size()) {
        quoted += "... (" + std::to_string(text.size()) + " bytes)";
    }
    return quoted;
}

} // namespace ZORLAN
