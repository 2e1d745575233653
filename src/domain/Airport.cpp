// Every member of Airport is defined in its header; this unit is delivered as its own object module.
#include "domain/Airport.h"
