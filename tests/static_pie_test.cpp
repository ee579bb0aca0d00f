// The program is linked as a static PIE: position independent (ELF type
// ET_DYN) and with no program interpreter, so no dynamic loader runs before
// main. A wrong mix of flags links either a dynamic program or a static one
// that crashes at start; the end-to-end tests catch the crash, this the
// kind.
#include <elf.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

TEST(program_binary, is_a_static_pie)
{
    std::ifstream file(QUIZ_PROGRAM, std::ios::binary);
    ASSERT_TRUE(file) << "cannot open " << QUIZ_PROGRAM;
    const std::string image((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_GE(image.size(), sizeof(Elf64_Ehdr));

    Elf64_Ehdr header;
    image.copy(reinterpret_cast<char*>(&header), sizeof header);
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(header.e_ident), 4), "\x7f" "ELF");
    ASSERT_EQ(header.e_ident[EI_CLASS], ELFCLASS64);
    EXPECT_EQ(header.e_type, ET_DYN) << "not position independent";

    bool dynamic = false;
    for (int i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        const std::size_t at = header.e_phoff + static_cast<std::size_t>(i) * header.e_phentsize;
        ASSERT_LE(at + sizeof segment, image.size());
        image.copy(reinterpret_cast<char*>(&segment), sizeof segment, at);
        EXPECT_NE(segment.p_type, PT_INTERP) << "has a program interpreter: dynamically linked";
        dynamic = dynamic || segment.p_type == PT_DYNAMIC;
    }
    EXPECT_TRUE(dynamic) << "a static PIE relocates itself through its dynamic section";
}

}  // namespace
