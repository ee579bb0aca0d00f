// The Windows program at a console, as a player meets it: keys typed into
// the console's input, the screen read back, the exit status checked.
//
// Each case runs in three processes:
// - the test (this program, started by CTest) makes a console of its own
//   with CreatePseudoConsole, which needs no display, and starts
// - a player (this program again, with --player CASE FILE) attached to
//   that console, which starts the quiz on the same console, types the
//   case's keys with WriteConsoleInputW, waiting for each prompt on the
//   screen (ReadConsoleOutputCharacterW) before typing, and writes the
//   quiz's exit status and the screen's text to FILE for the test to check.
// The test drains the console's output pipe meanwhile: a pseudo-console
// waits while its pipe is full. Its bytes are the console's own escape
// sequences, not checked here; the screen is.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NTDDI_VERSION
#define NTDDI_VERSION 0x0A000006  // CreatePseudoConsole: Windows 10 1809
#endif
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "dialogue_texts.h"
#include "failure.h"
#include "quote.h"
#include "utf16.h"

namespace {

using namespace quiz_test;

// The quiz's program, given by the build.
constexpr wchar_t quiz_program[] = QUIZ_CONSOLE_PROGRAM;

// How long a step may take before the case fails. No case relies on it;
// it only ends a case that hangs. wine is slow to start a program.
constexpr DWORD give_up_ms = 120'000;

// What a Windows program's status is after Ctrl-C ends it through the
// console's default handler (STATUS_CONTROL_C_EXIT).
constexpr DWORD control_c_exit = 0xC000013A;

bool under_wine() { return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

std::string utf8(const std::u16string& units)
{
    std::string bytes(utf8_room(units.size()), '\0');
    utf16_decoder d;
    bytes.resize(static_cast<std::size_t>(utf16_to_utf8(d, units.data(), units.size(), bytes.data()) - bytes.data()));
    return bytes;
}

// ---------------------------------------------------------------------------
// The cases
// ---------------------------------------------------------------------------

// One thing the player does.
struct step {
    enum kind_t { wait_for, type, ctrl_c } kind;
    std::u16string text;  // wait_for: what the screen ends with; type: the keys
};

step wait_for(const std::string& screen_end)
{
    // The texts are UTF-8; the screen is UTF-16.
    const int size = static_cast<int>(screen_end.size());
    std::u16string units(static_cast<std::size_t>(::MultiByteToWideChar(CP_UTF8, 0, screen_end.data(), size, nullptr, 0)), u'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, screen_end.data(), size, reinterpret_cast<wchar_t*>(units.data()),
                          static_cast<int>(units.size()));
    return {step::wait_for, units};
}
step type(const std::u16string& keys) { return {step::type, keys}; }
step press_ctrl_c() { return {step::ctrl_c, {}}; }

constexpr char16_t ctrl_z = 0x1A;

// A line of 8,192 units whose surrogate pair lies across the console
// reader's 4,096-unit reads, with three-byte characters after it: 4,095
// zeros, MATHEMATICAL BOLD DIGIT ZERO (a pair, units 4,095 and 4,096),
// then 4,094 FULLWIDTH DIGIT ZERO and a FULLWIDTH DIGIT FOUR. It reads as 4.
std::u16string long_four()
{
    std::u16string line(4095, u'0');
    line += u"\U0001D7CE";
    line += std::u16string(4094, u'\uFF10');
    line += u'\uFF14';
    return line;
}

struct console_case {
    const char* name;
    std::vector<step> steps;
    DWORD status;
    std::string screen;  // what the screen shows at the end
    bool tail = false;   // whether that is only the end of the screen
};

void PrintTo(const console_case& c, std::ostream* os) { *os << c.name; }

// The report of an unreadable answer, as the program words and quotes it.
std::string unreadable(const std::string& answer)
{
    return report_line(failure_kind::unreadable_number, quote_answer(answer));
}

std::vector<console_case> cases()
{
    const std::string end_of_input = report_line(failure_kind::end_of_input);
    return {
        {"DigitsOfOtherScriptsAndAnEmoji",
         {wait_for(ask_number), type(u"\u0663\r"), wait_for(ask_guess("3.0")), type(u"odd\r"), wait_for(ask_again),
          type(u"y\r"), wait_for(ask_number), type(u"\uFF15\r"), wait_for(ask_guess("5.0")), type(u"\U0001F603\r"),
          wait_for(ask_again), type(u"n\r")},
         0,
         header + ask_number + "٣\n" + ask_guess("3.0") + "odd\n" + right_verdict + ask_again + "y\n" + header +
             ask_number + "５\n" + ask_guess("5.0") + "😃\n" + wrong_verdict + ask_again + "n\n" + goodbye},
        {"CtrlZEnterAtTheNumber",
         {wait_for(ask_number), type({ctrl_z, u'\r'})},
         1,
         header + ask_number + "^Z\n" + end_of_input},
        {"CtrlZEnterAtTheGuess",
         {wait_for(ask_number), type(u"4\r"), wait_for(ask_guess("4.0")), type({ctrl_z, u'\r'})},
         1,
         header + ask_number + "4\n" + ask_guess("4.0") + "^Z\n" + end_of_input},
        {"CtrlZEnterAtPlayAgain",
         {wait_for(ask_number), type(u"4\r"), wait_for(ask_guess("4.0")), type(u"even\r"), wait_for(ask_again),
          type({ctrl_z, u'\r'})},
         1,
         header + ask_number + "4\n" + ask_guess("4.0") + "even\n" + right_verdict + ask_again + "^Z\n" + end_of_input},
        // Only a line of Ctrl-Z alone ends the input; inside a line it is
        // the character 0x1A, as in a pipe.
        {"CtrlZInsideALine",
         {wait_for(ask_number), type({u'4', ctrl_z, u'5', u'\r'})},
         1,
         header + ask_number + "4^Z5\n" + unreadable("4\x1a" "5")},
        // A line longer than the console reader's 4,096-unit reads: the
        // second read begins with Ctrl-Z and Enter, in the middle of the
        // line, where 0x1A is a character of the answer.
        {"CtrlZEnterAfterAFullRead",
         {wait_for(ask_number), type(std::u16string(4096, u'0') + ctrl_z + u'\r')},
         1,
         "^Z\n" + unreadable(std::string(4096, '0') + "\x1a"),
         true},
        // Ctrl-C ends the run at once, the screen as it was, with the
        // status Windows gives a program that Ctrl-C ended (wine's: 0).
        {"CtrlCWhileWaiting", {wait_for(ask_number), press_ctrl_c()}, control_c_exit, header + ask_number},
        {"PairAcrossTheReadBoundary",
         {wait_for(ask_number), type(long_four() + u"\r"), wait_for(ask_guess("4.0")), type(u"even\r"),
          wait_for(ask_again), type(u"n\r")},
         0,
         ask_guess("4.0") + "even\n" + right_verdict + ask_again + "n\n" + goodbye,
         true},
    };
}

// ---------------------------------------------------------------------------
// The player: types into the console it is attached to
// ---------------------------------------------------------------------------

HANDLE console_in;
HANDLE console_out;

// The screen's text: each row up to the cursor's, without the spaces that
// fill it on the right, a line end after each; the cursor's row up to the
// cursor.
std::u16string screen_text()
{
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!::GetConsoleScreenBufferInfo(console_out, &info)) return u"(no screen)";
    std::u16string text;
    std::vector<wchar_t> row(static_cast<std::size_t>(info.dwSize.X));
    for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
        DWORD got = 0;
        const DWORD width = y == info.dwCursorPosition.Y ? static_cast<DWORD>(info.dwCursorPosition.X)
                                                         : static_cast<DWORD>(info.dwSize.X);
        if (width > 0) ::ReadConsoleOutputCharacterW(console_out, row.data(), width, COORD{0, y}, &got);
        std::u16string line(row.begin(), row.begin() + got);
        if (y < info.dwCursorPosition.Y) {
            while (!line.empty() && line.back() == u' ') line.pop_back();
            line += u'\n';
        }
        text += line;
    }
    return text;
}

// Types `keys`, a key press and release each; CR as Enter, 0x1A as Ctrl-Z.
void type_keys(const std::u16string& keys)
{
    std::vector<INPUT_RECORD> records;
    for (const char16_t key : keys) {
        for (const BOOL down : {TRUE, FALSE}) {
            INPUT_RECORD r{};
            r.EventType = KEY_EVENT;
            r.Event.KeyEvent.bKeyDown = down;
            r.Event.KeyEvent.wRepeatCount = 1;
            r.Event.KeyEvent.uChar.UnicodeChar = static_cast<wchar_t>(key);
            if (key == u'\r') r.Event.KeyEvent.wVirtualKeyCode = VK_RETURN;
            if (key == ctrl_z) {
                r.Event.KeyEvent.wVirtualKeyCode = 'Z';
                r.Event.KeyEvent.dwControlKeyState = LEFT_CTRL_PRESSED;
            }
            records.push_back(r);
        }
    }
    for (std::size_t at = 0; at < records.size();) {
        DWORD done = 0;
        const auto count = static_cast<DWORD>(std::min<std::size_t>(records.size() - at, 1024));
        if (!::WriteConsoleInputW(console_in, records.data() + at, count, &done) || done == 0) return;
        at += done;
    }
}

bool ends_with(const std::u16string& text, const std::u16string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Plays `c` with the quiz on this console; writes the quiz's exit status
// (or "hung") and the screen to `report`.
int play(const console_case& c, const wchar_t* report)
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    console_in = ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, share, &inherit, OPEN_EXISTING, 0, nullptr);
    console_out = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, share, &inherit, OPEN_EXISTING, 0, nullptr);
    // Ctrl-C reaches every program on the console; the player lives on. A
    // handler, not SetConsoleCtrlHandler(nullptr, TRUE): that would be
    // inherited by the quiz.
    ::SetConsoleCtrlHandler([](DWORD) -> BOOL { return TRUE; }, TRUE);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = console_in;
    startup.hStdOutput = console_out;
    startup.hStdError = console_out;
    PROCESS_INFORMATION quiz{};
    std::wstring command = L"even-odd-quiz";
    std::string outcome;
    if (!::CreateProcessW(quiz_program, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &quiz)) {
        std::ofstream(report, std::ios::binary) << "the quiz did not start\n";
        return 0;
    }

    for (const step& s : c.steps) {
        if (s.kind == step::type) type_keys(s.text);
        if (s.kind == step::ctrl_c) ::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
        if (s.kind == step::wait_for) {
            // Until the text shows, or the quiz has ended without it.
            const ULONGLONG start = ::GetTickCount64();
            bool ended = false;
            while (!ends_with(screen_text(), s.text) && !ended && ::GetTickCount64() - start < give_up_ms)
                ended = ::WaitForSingleObject(quiz.hProcess, 20) == WAIT_OBJECT_0;
            if (!ends_with(screen_text(), s.text)) {
                outcome = "never showed: " + utf8(s.text);
                break;
            }
        }
    }
    if (outcome.empty()) {
        if (::WaitForSingleObject(quiz.hProcess, give_up_ms) != WAIT_OBJECT_0) {
            outcome = "hung";
        } else {
            DWORD status = 0;
            ::GetExitCodeProcess(quiz.hProcess, &status);
            outcome = std::to_string(status);
        }
    }
    ::TerminateProcess(quiz.hProcess, 99);
    std::ofstream out(report, std::ios::binary);
    out << outcome << '\n' << utf8(screen_text());
    return 0;
}

// ---------------------------------------------------------------------------
// The test: a pseudo-console for each case
// ---------------------------------------------------------------------------

struct outcome {
    std::string status;  // the exit status in decimal, or what went wrong
    std::string screen;
};

DWORD WINAPI drain(void* pipe)
{
    char bytes[4096];
    DWORD got = 0;
    while (::ReadFile(static_cast<HANDLE>(pipe), bytes, sizeof bytes, &got, nullptr) && got > 0) {
    }
    return 0;
}

// Runs the player of case `name` on a new pseudo-console.
outcome run_case(const char* name)
{
    wchar_t folder[MAX_PATH];
    wchar_t report[MAX_PATH];
    ::GetTempPathW(MAX_PATH, folder);
    ::GetTempFileNameW(folder, L"con", 0, report);

    HANDLE keys_read, keys_write, screen_read, screen_write;
    ::CreatePipe(&keys_read, &keys_write, nullptr, 0);
    ::CreatePipe(&screen_read, &screen_write, nullptr, 0);
    HPCON console = nullptr;
    if (FAILED(::CreatePseudoConsole(COORD{120, 40}, keys_read, screen_write, 0, &console)))
        return {"no pseudo-console", {}};
    const HANDLE drainer = ::CreateThread(nullptr, 0, drain, screen_read, 0, nullptr);

    SIZE_T size = 0;
    ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::vector<char> attributes(size);
    const auto list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
    ::InitializeProcThreadAttributeList(list, 1, 0, &size);
    ::UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_PSEUDOCONSOLE, console, sizeof console, nullptr, nullptr);
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.lpAttributeList = list;
    // No standard handles of the test's: the player's are the console's.
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;

    wchar_t self[MAX_PATH];
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command = L"console_test --player ";
    for (const char* p = name; *p != '\0'; ++p) command += static_cast<wchar_t>(*p);
    command += L" \"" + std::wstring(report) + L"\"";
    PROCESS_INFORMATION player{};
    outcome result;
    if (::CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, EXTENDED_STARTUPINFO_PRESENT, nullptr,
                         nullptr, &startup.StartupInfo, &player)) {
        ::WaitForSingleObject(player.hProcess, INFINITE);
        std::ifstream in(report, std::ios::binary);
        std::getline(in, result.status);
        std::ostringstream rest;
        rest << in.rdbuf();
        result.screen = rest.str();
        ::CloseHandle(player.hProcess);
        ::CloseHandle(player.hThread);
    } else {
        result.status = "the player did not start";
    }
    ::ClosePseudoConsole(console);
    ::CloseHandle(screen_write);
    ::WaitForSingleObject(drainer, give_up_ms);
    ::DeleteFileW(report);
    return result;
}

const std::vector<console_case>& all_cases()
{
    static const std::vector<console_case> all = cases();
    return all;
}

const console_case& find_case(const char* name)
{
    for (const console_case& c : all_cases())
        if (std::strcmp(c.name, name) == 0) return c;
    std::fprintf(stderr, "no case %s\n", name);
    std::exit(2);
}

class Console : public testing::TestWithParam<console_case> {};

TEST_P(Console, ShowsAndEndsAsTyped)
{
    const console_case& c = GetParam();
    const outcome o = run_case(c.name);
    if (c.status == control_c_exit && under_wine())
        EXPECT_NE(o.status, "hung") << "wine ends a program on Ctrl-C with status 0, not STATUS_CONTROL_C_EXIT";
    else
        EXPECT_EQ(o.status, std::to_string(c.status));
    if (c.tail)
        EXPECT_TRUE(o.screen.size() >= c.screen.size() &&
                    o.screen.compare(o.screen.size() - c.screen.size(), c.screen.size(), c.screen) == 0)
            << "the screen ends:\n" << o.screen.substr(o.screen.size() - std::min(o.screen.size(), 2 * c.screen.size()))
            << "\nnot:\n" << c.screen;
    else
        EXPECT_EQ(o.screen, c.screen);
}

INSTANTIATE_TEST_SUITE_P(Console, Console, testing::ValuesIn(all_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--player") == 0) {
        // The report's path as given, in UTF-16.
        int count = 0;
        wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
        return play(find_case(argv[2]), wide[3]);
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
