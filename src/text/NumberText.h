#ifndef ZORLAN_TEXT_NUMBERTEXT_H
#define ZORLAN_TEXT_NUMBERTEXT_H

// An integer's decimal digits appended to a text, without a string of its own on the way.

#include <charconv>
#include <string>

namespace ZORLAN {

template <class Integer>
void appendNumber(std::string& text, Integer value) {
    char digits[24];
    text.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

} // namespace ZORLAN

#endif
