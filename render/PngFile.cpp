#include "render/PngFile.h"

#include <array>
#include <cstring>
#include <fstream>
#include <vector>

#include <zlib.h>

namespace {

constexpr std::uint8_t kFilterUp = 2; // each byte less the one above it: smooth skies pack well
constexpr int kDeflateLevel = 6;      // zlib's default: a picture of 800 x 800 in a few tens of ms

void putBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A chunk: its length, type, data and the CRC of type and data.
void putChunk(std::vector<std::uint8_t>& out, const char type[4], const std::vector<std::uint8_t>& data)
{
    putBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
    putBigEndian(out, static_cast<std::uint32_t>(crc));
}

// The rows top first, each behind its filter byte.
std::vector<std::uint8_t> filteredRows(int width, int height, const std::uint8_t* rgbaBottomUp)
{
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> rows;
    rows.reserve((stride + 1) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = rgbaBottomUp + stride * static_cast<std::size_t>(height - 1 - y);
        const std::uint8_t* above = y == 0 ? nullptr : row + stride;
        rows.push_back(kFilterUp);
        for (std::size_t i = 0; i < stride; ++i)
            rows.push_back(static_cast<std::uint8_t>(row[i] - (above ? above[i] : 0)));
    }
    return rows;
}

} // namespace

bool writePng(const std::string& path, int width, int height, const std::uint8_t* rgbaBottomUp)
{
    if (width <= 0 || height <= 0)
        return false;
    const std::vector<std::uint8_t> rows = filteredRows(width, height, rgbaBottomUp);
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size()), kDeflateLevel) != Z_OK)
        return false;
    packed.resize(packedSize);

    std::vector<std::uint8_t> header;
    putBigEndian(header, static_cast<std::uint32_t>(width));
    putBigEndian(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits a channel, RGBA, deflate, filters, no interlace

    std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    putChunk(file, "IHDR", header);
    putChunk(file, "IDAT", packed);
    putChunk(file, "IEND", {});
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    return static_cast<bool>(out.flush());
}
