// The quiz dialogue written the plain way: std::getline on std::cin,
// std::cout flushed after every prompt, numbers read with std::strtod.
// It plays the same dialogue as even-odd-quiz on the answers the benchmark
// scripts generate and serves as the baseline of the end-to-end figures.

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

// Non-ASCII decimal digit blocks understood here (first code point of each).
constexpr char32_t digit_zeros[] = {0x0660, 0x06F0, 0x07C0, 0x0966, 0x09E6, 0x0A66, 0x0AE6, 0x0B66,
                                    0x0BE6, 0x0C66, 0x0CE6, 0x0D66, 0x0E50, 0x0ED0, 0xFF10};

// Non-ASCII white space only: ASCII spaces pass through read_number unchanged and are trimmed
// there.
bool is_unicode_space(char32_t cp)
{
    return cp == 0x85 || cp == 0xA0 || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 ||
           cp == 0x2029 || cp == 0x202F || cp == 0x205F || cp == 0x3000;
}

// Maps the answer to ASCII and reads it with strtod.
bool read_number(const std::string& answer, double& value)
{
    std::string ascii;
    for (std::size_t i = 0; i < answer.size();) {
        const auto c = static_cast<unsigned char>(answer[i]);
        if (c < 0x80) {
            ascii += static_cast<char>(c);
            ++i;
            continue;
        }
        char32_t cp;
        std::size_t len;
        // Two- and three-byte sequences reach U+FFFF, which covers each entry of digit_zeros and
        // each space above. Other lead bytes, four-byte ones included, make the answer unreadable.
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else {
            return false;
        }
        // A sequence cut off by the end of the answer must fail here, before the loop below
        // indexes past it.
        if (i + len > answer.size()) return false;
        // Each further byte adds six bits: D9 A3 starts as 0x19 and becomes 0x663, which is digit
        // zero 0x0660 plus 3, so '3'.
        for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(answer[i + k]) & 0x3F);
        i += len;
        if (is_unicode_space(cp)) {
            ascii += ' ';
            continue;
        }
        bool digit = false;
        for (char32_t zero : digit_zeros) {
            if (cp >= zero && cp < zero + 10) {
                ascii += static_cast<char>('0' + (cp - zero));
                digit = true;
                break;
            }
        }
        if (!digit) return false;
    }

    // Underscores are checked after the mapping, so digits of other scripts count as neighbours
    // too. "1_000" becomes "1000", while "_1", "1_" and "1__0" fail.
    std::string text;
    for (std::size_t i = 0; i < ascii.size(); ++i) {
        if (ascii[i] == '_') {
            if (i == 0 || i + 1 == ascii.size() || !std::isdigit(static_cast<unsigned char>(ascii[i - 1])) ||
                !std::isdigit(static_cast<unsigned char>(ascii[i + 1])))
                return false;
            continue;
        }
        text += ascii[i];
    }
    const auto first = text.find_first_not_of(" \t\n\v\f\r");
    // Blank answers end here, so text[0] below always exists.
    if (first == std::string::npos) return false;
    text = text.substr(first, text.find_last_not_of(" \t\n\v\f\r") + 1 - first);
    // strtod would take "0x10" as hexadecimal 16.
    if (text[0] == '0' && text.size() > 1 && (text[1] == 'x' || text[1] == 'X')) return false;

    char* end;
    value = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot use, so "12abc" fails. Only the stopping place
    // is tested: a value too large is accepted as infinity.
    return end == text.c_str() + text.size();
}

// Shortest round-trip digits; fixed notation for decimal exponents -4 to 15.
std::string display(double value)
{
    if (std::isnan(value)) return "nan";
    std::string sign = std::signbit(value) ? "-" : "";
    value = std::fabs(value);
    if (std::isinf(value)) return sign + "inf";
    // Zero keeps its sign, so -0.0 shows as "-0.0".
    if (value == 0) return sign + "0.0";

    char buffer[32];
    // Without a precision, to_chars gives the fewest digits that read back as the same double. The
    // longest form, such as 1.7976931348623157e+308, takes 23 chars.
    const std::string sci(buffer, std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr);
    const std::size_t e = sci.find('e');
    const int exponent = std::stoi(sci.substr(e + 1));
    if (exponent < -4 || exponent > 15) return sign + sci;

    std::string digits = sci.substr(0, e);
    if (digits.size() > 1) digits.erase(1, 1);  // the point
    // 1.25e-03 has digits "125" and exponent -3, so two zeros follow the point: "0.00125".
    if (exponent < 0) return sign + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
    // 1.5e+03 has 4 whole places but 2 digits, so two zeros are appended: "1500.0". With 1.25e+01
    // the digits outnumber the 2 whole places and split into "12.5".
    if (digits.size() <= whole) return sign + digits + std::string(whole - digits.size(), '0') + ".0";
    return sign + digits.substr(0, whole) + "." + digits.substr(whole);
}

std::string lower(std::string text)
{
    // The cast matters because std::tolower is undefined for negative char values, which UTF-8
    // bytes can be.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Shows the prompt and reads one line; false at the end of input.
bool ask(const std::string& prompt, std::string& line)
{
    std::cout << prompt << std::flush;
    // A last line without a newline still counts as an answer; getline fails only when nothing is
    // left to read.
    if (!std::getline(std::cin, line)) return false;
    // Lines ending in CR LF would otherwise leave "even\r", which matches neither word.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

int fail(const std::string& why)
{
    // Pending dialogue goes out before the error report.
    std::cout << std::flush;
    std::cerr << "even-odd-quiz: " << why << "\n";
    return 1;
}

}  // namespace

int main()
{
    std::string line;
    for (;;) {
        std::cout << "It is the time to see if we could do better 😃\n";
        std::cout << "--------------------\n";
        if (!ask("Enter the number: ", line)) return fail("end of input");
        double num;
        if (!read_number(line, num)) return fail("unreadable number: \"" + line + "\"");

        if (!ask(display(num) + " is even or odd? 🤔🤔\n", line)) return fail("end of input");
        // fmod keeps the sign, so -3 gives -1 and counts as odd. Fractions leave a nonzero
        // remainder and infinities and NaN give NaN, so they count as odd as well.
        const bool even = std::fmod(num, 2.0) == 0.0;
        if (lower(line) == (even ? "even" : "odd"))
            std::cout << "Bravoooo!!! 🥳🥳🥳\n";
        else
            std::cout << "wrong 😨, No problem, let's try again 😀\n";

        if (!ask("-> do you want to perform another password? (y/n)", line)) return fail("end of input");
        // Any other reply, an empty line included, starts another round.
        if (line == "n" || line == "N") break;
    }
    std::cout << "program exited\n" << std::flush;
    return 0;
}
