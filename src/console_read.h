// What one read of the Windows console's typed UTF-16 units means to the
// console reader (platform_windows.cpp): Ctrl-C, the end of the input, or
// text. Plain C++, so that the rule is tested on every platform, not only
// under Windows.
#pragma once

#include <cstddef>

enum class console_read {
    interrupted,   // Ctrl-C (or Ctrl-Break) cut the read short
    end_of_input,  // a line of Ctrl-Z alone, typed at the start of a line
    text,          // units to convert and hand over
};

// Takes the read of units[0, count). `line_start` says whether nothing was
// read yet or the last read ended a line, and is updated for the next one.
// A line longer than one read arrives in several, so Ctrl-Z then Enter
// that begin a read end the input only when that read also begins a line;
// in the middle of a line 0x1A is a character like any other.
inline console_read take_console_read(const char16_t* units, std::size_t count, bool& line_start)
{
    // A line read ends at Enter, so a read that returns nothing was cut
    // short by Ctrl-C.
    if (count == 0) return console_read::interrupted;
    const bool ctrl_z_alone = units[0] == 0x1A && (count == 1 || (count == 2 && units[1] == u'\r') ||
                                                   (count == 3 && units[1] == u'\r' && units[2] == u'\n'));
    if (line_start && ctrl_z_alone) return console_read::end_of_input;
    // Indexed only for a read of at least one unit, whatever came before.
    if (count > 0) line_start = units[count - 1] == u'\n' || units[count - 1] == u'\r';
    return console_read::text;
}
