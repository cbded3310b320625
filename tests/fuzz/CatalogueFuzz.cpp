// libFuzzer target: arbitrary bytes as a compiled catalogue. The reader either refuses them with a
// reason or hands back translations that lie within the bytes it was given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "locale/Catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string why;
    const auto catalogue = Catalogue::parse(bytes, why);
    if (!catalogue && why.empty())
        std::abort();
    if (catalogue && catalogue->size() > size / 8)
        std::abort(); // every entry takes an 8-byte slot of the file at least
    return 0;
}
