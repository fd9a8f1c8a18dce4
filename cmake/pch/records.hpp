// Precompiled for the units that include every record: parsing the field tables costs more than the
// rest of such a unit.
#pragma once

#include "std.hpp"

#include "client/records.hpp"
