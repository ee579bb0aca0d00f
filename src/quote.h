// The answer as the error report quotes it.
#pragma once

#include <string>
#include <string_view>

// The answer in double quotes for an error report: its first 64 characters
// (code points, and bytes that are no UTF-8), with invalid bytes, the
// characters that print nothing visible (controls, format characters, spaces
// other than U+0020, unassigned code points and the like) and combining marks
// with no character shown as typed before them escaped, so that the report
// shows exactly what was typed. At the cut, a character shown as typed keeps
// the combining marks after it; when more than 30 follow, it is left out
// with all its marks.
// A shortened answer is followed by its length: "... (N bytes)".
std::string quote_answer(std::string_view text);
