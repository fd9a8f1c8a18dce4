// Precompiled for test units that include every record.
#pragma once

#include "test.hpp"

#include "client/records.hpp"
