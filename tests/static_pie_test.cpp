// The program's ELF headers show the kind of link the build chose for it
// (QUIZ_LINK_KIND), read on the target itself, and that kind is the one
// expected of the platform where the build knows it in advance
// (QUIZ_EXPECTED_LINK_KIND, empty where it does not):
//   static-pie: position independent (type ET_DYN) with no program
//     interpreter, so no dynamic loader runs before main; it relocates
//     itself through its dynamic section;
//   static: no program interpreter and no dynamic section;
//   dynamic: started by the program interpreter, the dynamic loader.
// A wrong mix of flags links another kind, or a program that crashes at
// start; the end-to-end tests catch the crash, this the kind. The build
// has this test only where programs are ELF files (Linux and the BSDs; not
// macOS or Windows).
#include <elf.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <iterator>
#include <string>

namespace {

struct segments {
    int type = 0;  // e_type
    bool interpreter = false;
    bool dynamic = false;
};

// Reads the header and program headers of one ELF class, in the target's
// own byte order (the test runs on the target).
template <typename file_header, typename program_header>
segments read_segments(const std::string& image)
{
    segments found;
    file_header header;
    if (image.size() < sizeof header) {
        ADD_FAILURE() << "shorter than an ELF header";
        return found;
    }
    image.copy(reinterpret_cast<char*>(&header), sizeof header);
    found.type = header.e_type;
    for (std::size_t i = 0; i < header.e_phnum; ++i) {
        program_header segment;
        const std::size_t at = header.e_phoff + i * header.e_phentsize;
        if (at + sizeof segment > image.size()) {
            ADD_FAILURE() << "program header " << i << " lies past the end of the file";
            break;
        }
        image.copy(reinterpret_cast<char*>(&segment), sizeof segment, at);
        found.interpreter = found.interpreter || segment.p_type == PT_INTERP;
        found.dynamic = found.dynamic || segment.p_type == PT_DYNAMIC;
    }
    return found;
}

TEST(ProgramBinary, IsTheKindOfLinkTheBuildChose)
{
    std::ifstream file(QUIZ_PROGRAM, std::ios::binary);
    ASSERT_TRUE(file) << "cannot open " << QUIZ_PROGRAM;
    const std::string image((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_GE(image.size(), std::size_t{EI_NIDENT});
    ASSERT_EQ(image.substr(0, 4), "\x7f" "ELF");

    const segments found = image[EI_CLASS] == ELFCLASS64 ? read_segments<Elf64_Ehdr, Elf64_Phdr>(image)
                                                         : read_segments<Elf32_Ehdr, Elf32_Phdr>(image);
    const std::string kind = QUIZ_LINK_KIND;
    if (kind == "static-pie") {
        EXPECT_EQ(found.type, ET_DYN) << "not position independent";
        EXPECT_FALSE(found.interpreter) << "has a program interpreter: dynamically linked";
        EXPECT_TRUE(found.dynamic) << "a static PIE relocates itself through its dynamic section";
    } else if (kind == "static") {
        EXPECT_FALSE(found.interpreter) << "has a program interpreter: dynamically linked";
        EXPECT_FALSE(found.dynamic) << "has a dynamic section: not a plain static link";
    } else {
        ASSERT_EQ(kind, "dynamic");
        EXPECT_TRUE(found.interpreter) << "no program interpreter: not dynamically linked";
    }
}

// The build chooses the kind by trying each on a small program, so a
// mistake in those tries would quietly give another kind that passes the
// test above.
TEST(ProgramBinary, IsTheKindExpectedOfThePlatform)
{
    const std::string expected = QUIZ_EXPECTED_LINK_KIND;
    if (expected.empty()) GTEST_SKIP() << "no kind of link is expected of this platform in advance";
    EXPECT_EQ(std::string(QUIZ_LINK_KIND), expected);
}

}  // namespace
