// A whole help file as the viewer opens it: the CHM archive, its contents, every topic
// and the context numbers of its map.

#include "fuzz/temporary_file.h"
#include "platform/help/help_file.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const dittaro::fuzz::TemporaryFile file(
        std::string_view(reinterpret_cast<const char*>(data), size), ".chm");
    std::string error;
    const auto help = dittaro::HelpFile::open(file.path(), error);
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
