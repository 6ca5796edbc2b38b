// SPDX-License-Identifier: GPL-3.0-or-later
// The audio library is loaded with dlopen. Dynamic thread-local storage in it is misread by
// LeakSanitizer's thread scan on some glibc builds, which crashed every sanitizer run at
// exit; the library must keep doing without it.

#include <elf.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<Elf64_Phdr> programHeaders(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    Elf64_Ehdr header{};
    in.read(reinterpret_cast<char*>(&header), sizeof header);
    EXPECT_TRUE(in && std::equal(ELFMAG, ELFMAG + SELFMAG, header.e_ident)) << file;
    EXPECT_EQ(header.e_ident[EI_CLASS], ELFCLASS64);
    std::vector<Elf64_Phdr> headers(header.e_phnum);
    in.seekg(static_cast<std::streamoff>(header.e_phoff));
    in.read(reinterpret_cast<char*>(headers.data()),
            static_cast<std::streamsize>(headers.size() * sizeof(Elf64_Phdr)));
    EXPECT_TRUE(in) << file;
    return headers;
}

TEST(AudioLibraryFile, HasNoThreadLocalStorageSegment) {
    const fs::path library = fs::path(DITTARO_BINARY_DIR) / "dist/libdittaro-audio.so";
    const auto headers = programHeaders(library);
    ASSERT_FALSE(headers.empty());
    for (const Elf64_Phdr& segment : headers) {
        EXPECT_NE(segment.p_type, static_cast<Elf64_Word>(PT_TLS));
    }
}

} // namespace
