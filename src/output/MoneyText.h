#ifndef ZORLAN_MONEY_TEXT_H
#define ZORLAN_MONEY_TEXT_H

// Amounts as the comparison's outputs print them: two decimals, and a difference with its sign.

#include <cstdio>
#include <string>

namespace ZORLAN {

inline std::string money(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

inline std::string signedMoney(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%+.2f", value);
    return text;
}

} // namespace ZORLAN

#endif
