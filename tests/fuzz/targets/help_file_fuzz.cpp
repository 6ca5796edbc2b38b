// A help file as the viewer opens it: the digest the build wrote beside it, then the file's
// bytes, separated by a NUL byte. Only a file that matches its digest may reach chmlib;
// such a file is read whole: its contents, every topic and the context numbers of its map.

#include "fuzz/fuzz_input.h"
#include "fuzz/temporary_file.h"
#include "platform/help/help_file.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dittaro::fuzz::FuzzInput input(data, size);
    const std::string digest = input.text();
    const dittaro::fuzz::TemporaryFile file(input.remaining(), ".chm");
    std::ofstream(file.path().string() + ".sha256", std::ios::binary) << digest;
    std::string error;
    const auto help = dittaro::HelpFile::open(file.path(), error);
    std::filesystem::remove(file.path().string() + ".sha256");
    if (!help) {
        return 0;
    }
    for (const std::string& page : help->topics()) {
        help->readTopic(dittaro::HelpTopic{page, {}});
    }
    help->readTopic(help->defaultTopic());
    for (int number : {0, 1, 10, 1000}) {
        help->topicForContext(number);
    }
    return 0;
}
