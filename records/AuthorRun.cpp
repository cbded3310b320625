/*
 * Loads a level's author run whole from beside the level file and takes its time from the pose
 * count in the ghost's header. The pose lines are not checked here. The caller's run is written
 * only after the last check has passed.
 */
#include "records/AuthorRun.h"

#include <fstream>
#include <sstream>

#include "records/GhostTrack.h"
#include "render/DataPaths.h"

namespace {

constexpr const char* kLevelSuffix = ".txt";
constexpr const char* kAuthorSuffix = ".author.kesto";
// An author run longer than this is not one: it is not read whole into memory.
constexpr std::streamoff kLongestAuthorFile = 64 * 1024 * 1024;

} // namespace

std::string authorRunPath(const std::string& levelPath)
{
    std::string path = levelPath;
    const std::string suffix = kLevelSuffix;
    if (path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
        path.erase(path.size() - suffix.size());
    return path + kAuthorSuffix;
}

bool readAuthorRun(const std::string& levelPath, AuthorRun& run)
{
    // Opened at its end, so that tellg gives the size before anything is read.
    std::ifstream file(dataPath(authorRunPath(levelPath)), std::ios::binary | std::ios::ate);
    if (!file)
        return false;
    const std::streamoff size = file.tellg();
    if (size <= 0 || size > kLongestAuthorFile)
        return false;
    file.seekg(0);
    std::ostringstream text;
    text << file.rdbuf();
    const long poses = GhostTrack::posesNamed(text.str());
    if (poses < 1)
        return false;
    // Pose 0 stands before the first step: 601 poses make 600 steps, 10 s.
    run.steps = poses - 1;
    run.text = text.str();
    return true;
}
