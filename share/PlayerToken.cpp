#include "share/PlayerToken.h"

#include <random>

#include "files/KeptFile.h"

namespace {

constexpr const char kTokenLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
// 43 letters of 6 bits each hold 256 bits of the random source.
constexpr std::size_t kTokenLength = 43;

bool isKeptToken(const std::string& text)
{
    if (text.size() != kTokenLength + 1 || text.back() != '\n')
        return false;
    for (std::size_t i = 0; i < kTokenLength; ++i)
        if (std::string_view(kTokenLetters).find(text[i]) == std::string_view::npos)
            return false;
    return true;
}

} // namespace

std::string newToken()
{
    std::random_device source; // the system's random source (getrandom) in libstdc++
    std::string token;
    for (std::size_t i = 0; i < kTokenLength; ++i)
        token += kTokenLetters[source() % 64];
    return token;
}

std::string playerToken(const std::string& folder, std::string& error)
{
    if (folder.empty()) {
        error = "no data folder";
        return "";
    }
    const std::string path = folder + "/" + kTokenFileName;
    std::string text;
    bool missing = false;
    if (readKeptFile(path, text, missing, error) && isKeptToken(text))
        return text.substr(0, kTokenLength);
    if (!makeFolders(folder, error))
        return "";
    FolderLock lock(folder);
    // Another game may have made one meanwhile: the first kept is the player's.
    if (readKeptFile(path, text, missing, error) && isKeptToken(text))
        return text.substr(0, kTokenLength);
    const std::string token = newToken();
    if (!replaceKeptFile(lock, kTokenFileName, token + "\n", error, true))
        return "";
    return token;
}
