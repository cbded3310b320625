/*
 * Reads the level files into memory, keyed by file name without extension, and lays out the folder
 * that replays run in. load() has to come first, because makeReplayFolder() writes out the bytes
 * load() kept rather than copying the files again. The hash a submission is checked against and
 * the level it is replayed on therefore come from the same read.
 */
#include "board/HostedLevels.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "board/BoardLimits.h"
#include "board/RunFile.h"
#include "render/Sha256.h"

namespace fs = std::filesystem;

namespace {

// The game's own limit on a level file (assets/levels/README.md).
constexpr std::uintmax_t kMaxLevelBytes = 4u << 20;

bool readWhole(const fs::path& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    bytes = text.str();
    return !in.bad();
}

} // namespace

bool HostedLevels::load(const std::vector<std::string>& folders, std::string& error)
{
    for (const std::string& folder : folders) {
        std::error_code failed;
        fs::directory_iterator entries(folder, failed);
        if (failed) {
            error = folder + ": " + failed.message();
            return false;
        }
        for (const fs::directory_entry& entry : entries) {
            const fs::path path = entry.path();
            const std::string name = path.stem().string();
            // The stem becomes the level's name in the API's paths, so a file whose name
            // isLevelName turns down is passed over without an error.
            if (path.extension() != ".txt" || name == "order" || !isLevelName(name))
                continue;
            std::error_code sizeFailed;
            // An oversized file is skipped and the rest still load, whereas one that cannot be
            // read stops the load below.
            if (!entry.is_regular_file(sizeFailed) || entry.file_size(sizeFailed) > kMaxLevelBytes)
                continue;
            std::string bytes;
            if (!readWhole(path, bytes)) {
                error = path.string() + ": cannot be read";
                return false;
            }
            levels_[name] = {fs::absolute(path).string(), sha256Hex(bytes), bytes};
        }
    }
    if (levels_.empty()) {
        error = "no level files (NAME.txt) in the folders given";
        return false;
    }
    return true;
}

// The pointer leads into the map, whose entries stay in place when others are added.
const HostedLevel* HostedLevels::find(const std::string& name) const
{
    const auto found = levels_.find(name);
    return found == levels_.end() ? nullptr : &found->second;
}

// Empties the folder first, so it must be one that holds nothing else. Links in it are removed
// without touching what they point to.
bool HostedLevels::makeReplayFolder(const std::string& assetsFolder, const std::string& folder,
                                    std::string& error) const
{
    std::error_code failed;
    const fs::path assets = fs::path(folder) / "assets";
    fs::remove_all(folder, failed);
    fs::create_directories(assets / "levels", failed);
    // Made absolute because a relative link target would be looked up from the link's own folder.
    const fs::path source = fs::absolute(assetsFolder, failed);
    fs::directory_iterator entries(source, failed);
    if (failed) {
        error = assetsFolder + ": " + failed.message();
        return false;
    }
    // Everything but the levels is the data folder's own, linked.
    for (const fs::directory_entry& entry : entries) {
        // levels/ is a real folder instead of a link, so that the hosted files can be written into
        // it without landing in the data folder.
        if (entry.path().filename() != "levels")
            fs::create_symlink(entry.path(), assets / entry.path().filename(), failed);
        if (failed) {
            error = (assets / entry.path().filename()).string() + ": " + failed.message();
            return false;
        }
    }
    // The data's levels folder (its order, titles of sets, author runs), then the hosted files
    // over it, as they were read: a level of the same name is the board's.
    fs::directory_iterator levels(source / "levels", failed);
    if (!failed) {
        for (const fs::directory_entry& entry : levels)
            fs::create_symlink(entry.path(), assets / "levels" / entry.path().filename(), failed);
    }
    failed.clear();
    for (const auto& [name, level] : levels_) {
        const fs::path link = assets / "levels" / (name + ".txt");
        // Without this, opening the file would follow the link and overwrite the data folder's own
        // level.
        fs::remove(link, failed);
        std::ofstream out(link, std::ios::binary);
        out << level.bytes;
        // Closed before the test so that a write that fails on the last flush is noticed too.
        out.close();
        if (!out) {
            error = link.string() + ": cannot be written";
            return false;
        }
    }
    return true;
}
