#ifndef ZORLAN_OUTPUT_COMPARETEXT_H
#define ZORLAN_OUTPUT_COMPARETEXT_H

// The comparison as text: the cost lines and the total for BASE, NEW and the difference; the
// findings fixed, new and kept; the aircraft whose rotation changed; the itineraries, flights and
// airports whose amounts changed most, with each line's difference. Amounts have two decimals, as
// the checker prints them.

#include <iosfwd>

#include "compare/Comparison.h"

namespace ZORLAN {

void writeCompareText(std::ostream& out, const Comparison& comparison);

} // namespace ZORLAN

#endif
