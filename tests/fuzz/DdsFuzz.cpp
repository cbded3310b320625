// libFuzzer target: arbitrary bytes as a DDS file, read and (when accepted) checked for consistency.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "ScratchFolder.h"
#include "render/DdsTexture.h"

namespace {
std::string path;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::string folder = makeScratchFolder("dds");
    if (folder.empty())
        return 1;
    path = folder + "/input.dds";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    DdsImage image = readDds(path.c_str());
    if (image.data) {
        // An accepted image must hold every byte the upload will read.
        volatile unsigned char sink = 0;
        for (std::uint32_t i = 0; i < image.size; ++i)
            sink = sink ^ image.data[i];
        if (image.width == 0 || image.height == 0 || image.size == 0 || image.size + 128 > size + 4)
            std::abort();
    }
    delete[] image.data;
    return 0;
}
