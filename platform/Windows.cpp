#include "platform/Platform.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

// Only glfwGetCurrentContext: no GL header is needed (the Windows build defines GLFW_INCLUDE_NONE).
#include <GLFW/glfw3.h>

#include "platform/GameWindow.h"
#include "platform/WindowsText.h"

namespace {

// The longest a path may be with the "\\?\" prefix.
constexpr DWORD kLongestPath = 32768;

bool isAbsolute(const std::string& path)
{
    const bool drive = path.size() >= 3 && path[1] == ':' && (path[2] == '/' || path[2] == '\\');
    const bool rooted = !path.empty() && (path[0] == '/' || path[0] == '\\');
    return drive || rooted;
}

std::string withSlashes(std::string path)
{
    for (char& c : path) {
        if (c == '\\')
            c = '/';
    }
    return path;
}

// A variable of the environment, read wide so that any name comes through as UTF-8.
std::string environmentValue(const char* name)
{
    const std::wstring wide = wideFromUtf8(name);
    const wchar_t* value = _wgetenv(wide.c_str());
    return value ? utf8FromWide(value) : "";
}

std::string knownFolder(REFKNOWNFOLDERID id)
{
    PWSTR path = nullptr;
    std::string folder;
    if (SHGetKnownFolderPath(id, KF_FLAG_CREATE, nullptr, &path) == S_OK)
        folder = withSlashes(utf8FromWide(path));
    CoTaskMemFree(path);
    return folder;
}

} // namespace

std::wstring wideFromUtf8(const std::string& text)
{
    if (text.empty())
        return L"";
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

std::string utf8FromWide(const std::wstring& text)
{
    if (text.empty())
        return "";
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), length, nullptr,
                        nullptr);
    return narrow;
}

std::wstring widePath(const std::string& path)
{
    std::wstring wide = wideFromUtf8(path);
    for (wchar_t& c : wide) {
        if (c == L'/')
            c = L'\\';
    }
    const bool drive = wide.size() >= 3 && wide[1] == L':' && wide[2] == L'\\';
    if (drive && wide.size() >= MAX_PATH)
        wide = L"\\\\?\\" + wide;
    return wide;
}

void runLoop(bool (*pass)(), void (*finished)())
{
    while (pass()) {
    }
    finished();
}

std::string runningExecutable()
{
    std::vector<wchar_t> path(kLongestPath);
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), kLongestPath);
    if (length == 0 || length >= kLongestPath)
        return "";
    return withSlashes(utf8FromWide(std::wstring(path.data(), length)));
}

// XDG_CONFIG_HOME and the others are honoured where they are set (the tests set them); else the
// settings and the records roam with the player's profile and the caches stay on this machine.
std::string userBaseFolder(const char* variable, const char* fallback)
{
    const std::string value = environmentValue(variable);
    if (isAbsolute(value))
        return withSlashes(value);
    const bool cache = std::string(fallback) == "/.cache";
    return knownFolder(cache ? FOLDERID_LocalAppData : FOLDERID_RoamingAppData);
}

std::string gameFolderName()
{
    return "Kesto";
}

// "de-DE\0fr-FR\0\0" -> "de_DE:fr_FR".
std::string preferredLanguages()
{
    ULONG count = 0;
    ULONG size = 0;
    if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &size) || size == 0)
        return "";
    std::vector<wchar_t> names(size);
    if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, names.data(), &size))
        return "";
    std::string list;
    for (const wchar_t* name = names.data(); *name; name += wcslen(name) + 1) {
        std::string one = utf8FromWide(name);
        for (char& c : one) {
            if (c == '-')
                c = '_';
        }
        list += (list.empty() ? "" : ":") + one;
    }
    return list;
}

// A child process would be a CreateProcess of the whole game, not a fork: the models shipped with
// the game are the ones its build checked, and only they are imported.
bool vetsModelsInChild()
{
    return false;
}

void prepareStandardStreams()
{
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

// Windows has no headless play (EGL is Mesa's on Linux): --headless opens a window there.
std::unique_ptr<GameWindow> chooseGameWindow(bool)
{
    return glfwGameWindow();
}

bool glContextCurrent()
{
    return glfwGetCurrentContext() != nullptr;
}
