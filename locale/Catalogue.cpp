#include "locale/Catalogue.h"

#include <cstdint>
#include <fstream>
#include <iterator>

namespace {

constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::uint32_t kSwappedMagic = 0xde120495;
constexpr std::size_t kHeaderBytes = 28; // magic, revision, count, two table offsets, hash size and offset
constexpr std::size_t kEntryBytes = 8;   // length, offset
// A catalogue of this game holds a few hundred texts; anything far larger is not one of ours.
constexpr std::size_t kMaxFileBytes = 16u << 20;

class Reader {
public:
    Reader(std::string_view bytes, bool swapped) : bytes_(bytes), swapped_(swapped) {}

    std::uint32_t word(std::size_t at) const
    {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const auto byte = static_cast<unsigned char>(bytes_[at + static_cast<std::size_t>(i)]);
            value |= static_cast<std::uint32_t>(byte) << (swapped_ ? 8 * (3 - i) : 8 * i);
        }
        return value;
    }

    // The string described by the table entry at entry, or nullopt when it lies outside the file
    // or lacks its terminating NUL.
    std::optional<std::string_view> string(std::size_t entry) const
    {
        const std::size_t length = word(entry);
        const std::size_t offset = word(entry + 4);
        if (offset > bytes_.size() || length >= bytes_.size() - offset || bytes_[offset + length] != '\0')
            return std::nullopt;
        return bytes_.substr(offset, length);
    }

private:
    std::string_view bytes_;
    bool swapped_;
};

bool tableFits(std::size_t offset, std::size_t count, std::size_t size)
{
    return offset <= size && count <= (size - offset) / kEntryBytes;
}

// Plural entries hold their forms NUL-separated; the game uses none, so the first form stands.
std::string_view firstForm(std::string_view text)
{
    return text.substr(0, text.find('\0'));
}

} // namespace

std::optional<Catalogue> Catalogue::read(const std::string& file, std::string& why)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = "cannot open " + file;
        return std::nullopt;
    }
    std::string bytes;
    char chunk[4096];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
        if (bytes.size() > kMaxFileBytes) {
            why = file + " is too large for a catalogue";
            return std::nullopt;
        }
    }
    auto catalogue = parse(bytes, why);
    if (!catalogue)
        why = file + ": " + why;
    return catalogue;
}

std::optional<Catalogue> Catalogue::parse(std::string_view bytes, std::string& why)
{
    if (bytes.size() < kHeaderBytes) {
        why = "too short for a catalogue";
        return std::nullopt;
    }
    const Reader probe(bytes, false);
    const std::uint32_t magic = probe.word(0);
    if (magic != kMagic && magic != kSwappedMagic) {
        why = "not a compiled catalogue (.mo)";
        return std::nullopt;
    }
    const Reader reader(bytes, magic == kSwappedMagic);
    if (reader.word(4) >> 16 != 0) {
        why = "a catalogue revision this game does not read";
        return std::nullopt;
    }
    const std::size_t count = reader.word(8);
    const std::size_t originals = reader.word(12);
    const std::size_t translated = reader.word(16);
    if (!tableFits(originals, count, bytes.size()) || !tableFits(translated, count, bytes.size())) {
        why = "its string tables run past the end of the file";
        return std::nullopt;
    }
    Catalogue catalogue;
    for (std::size_t i = 0; i < count; ++i) {
        const auto original = reader.string(originals + i * kEntryBytes);
        const auto translation = reader.string(translated + i * kEntryBytes);
        if (!original || !translation) {
            why = "string " + std::to_string(i) + " lies outside the file";
            return std::nullopt;
        }
        // The empty text holds the catalogue's header, not a translation.
        if (!original->empty() && !translation->empty())
            catalogue.translations_.emplace(firstForm(*original), firstForm(*translation));
    }
    return catalogue;
}

const std::string* Catalogue::find(std::string_view text) const
{
    const auto found = translations_.find(text);
    return found == translations_.end() ? nullptr : &found->second;
}
