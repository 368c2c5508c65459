// Test double of the base library: its strings tell a recorder each time one is built, asked
// for its length or destroyed.
#pragma once

#include "WYMString.h"

#include <functional>

// call is "WYMString", "GetLengthInChar" or "~WYMString"; text the string's text.
using WYMStringRecorder = std::function<void(const char* call, const char* text)>;

// Replaces the recorder; an empty one records nothing.
VELLIB_API void RecordWYMStrings(WYMStringRecorder recorder);
