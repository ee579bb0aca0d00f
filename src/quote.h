// The answer as the error report quotes it.
#pragma once

#include <string>
#include <string_view>

// The answer in double quotes for an error report: at most 64 characters
// of it, with invalid bytes and the characters that print nothing visible
// (controls, format characters, spaces other than U+0020, unassigned code
// points and the like) escaped so that the report shows exactly what was
// typed. A shortened answer is followed by its length: "... (N bytes)".
std::string quote_answer(std::string_view text);
