#pragma once
// The level reader: a level is a plain text file, one object per line (see
// assets/levels/README.md). The whole file is read and checked before anything is built, so a
// broken file costs nothing: the caller keeps the level it has.

#include <istream>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "render/LevelLook.h"

// One object of the level, in the order of its line.
struct LevelPiece {
    enum class Kind { Rabbit, Snowman, House, Sign, Castle, Hat, Santa, Block, Iceblock, Tree, Platform, Carrot, Checkpoint };
    Kind kind = Kind::Tree;
    glm::vec3 position{0.0f}; // platforms: the first point of the path
    glm::vec3 size{0.0f}; // blocks and platforms: width, height, depth
    std::string name;     // blocks and platforms: the scene key
    int line = 0;         // of the level file, for messages
    // Platforms: the points the block's centre passes, its speed in units a second, and whether
    // it goes round (back from the last point to the first) or back and forth.
    std::vector<glm::vec3> path;
    float speed = 0.0f;
    bool loop = false;
};

// A platform's path has this many points at least and at most.
inline constexpr std::size_t kMinPathPoints = 2;
inline constexpr std::size_t kMaxPathPoints = 16;

// Falling snow, following the rabbit. Speeds in units per ms, times in ms.
struct SnowEmitter {
    glm::vec3 above{0.0f}; // from the rabbit's position to the middle of the emitter
    glm::vec3 velocityMin{0.0f};
    glm::vec3 velocityRange{0.0f};
    glm::vec3 gravity{0.0f};
    glm::vec3 color{1.0f};
    float lifeTimeMin = 0.0f;
    float lifeTimeRange = 0.0f;
    float size = 0.0f;
    int spawnCount = 0;
    glm::vec3 spread{0.0f}; // the box around the emitter's middle in which flakes appear
};

// The level's own medal times, in seconds (its `medals` line); line 0 when it has none and the
// medals follow from the author time.
struct MedalLine {
    float gold = 0.0f;
    float silver = 0.0f;
    float bronze = 0.0f;
    int line = 0;
};

struct LevelPlan {
    std::string name;  // the file's name without folder and ".txt": "village"
    std::string path;  // as given to the reader
    std::string title; // shown at the level's start; the name when the file gives none
    std::vector<LevelPiece> pieces; // exactly one rabbit, one hat and one Santa among them

    glm::vec3 rabbitStart{0.0f}; // the rabbit's body centre at the start and on a restart
    glm::vec3 hatStart{0.0f};    // where the hat lies at the start and after a restart

    glm::vec3 sunDirection{0.0f, -1.0f, 0.0f};
    glm::vec3 sunColor{0.0f};
    glm::vec3 lampPosition{0.0f};
    glm::vec3 lampColor{0.0f};
    glm::vec3 lampAttenuation{1.0f, 0.0f, 0.0f}; // constant, linear, quadratic
    SnowEmitter snow;
    bool showWay = true; // the way arrow may show ("hide_way" in the file: the level is found alone)
    MedalLine medals;
    LevelLook look;             // sky, fog and water; as LevelLook's defaults where the file is silent
    std::string music = "day"; // the loop played while the level runs (audio/MusicNames.h)
};

// The lowest point of anything solid in the level: the ground (y = 0), the bottoms of the props'
// boxes and blocks, and of the platforms anywhere on their paths.
float lowestSolidPoint(const LevelPlan& plan);

inline constexpr const char* kLevelDirectory = "assets/levels/";
inline constexpr const char* kLevelOrderPath = "assets/levels/order.txt";
// More than this many objects is not a level but a mistake (or an attack on memory).
inline constexpr std::size_t kMaxLevelPieces = 20000;
// A level at the object limit takes under 2 MB; a file larger than this is not read at all.
inline constexpr std::size_t kMaxLevelBytes = 4u << 20;

// What a kind of line is made of, as the reader checks it: for tools that write lines (the level
// editor), so that what they offer and refuse is what the reader takes.
struct LevelField {
    enum class Type { Number, Whole, Name, Mode };
    std::string name; // as in the usage text: "X", "WIDTH", "MODE"
    Type type = Type::Number;
    float lo = 0.0f; // Number and Whole: the range the value must lie in
    float hi = 0.0f;
};

struct LevelLineKind {
    std::string word;                // the line's first word: "block"
    std::vector<LevelField> fields;  // in order; for `title`, none (the rest of the line is the text)
    bool pathFollows = false;        // the fields are followed by 2 to 16 points X Y Z
    bool once = false;               // at most (or exactly) one such line in a level
};

class LevelFile {
public:
    // Reads and checks the file at path. On failure returns false and sets error to the one line
    // to print: "ERROR: PATH:LINE: what is wrong".
    static bool read(const std::string& path, LevelPlan& plan, std::string& error);
    // The same for text already open; path only names it in messages and in the plan.
    static bool parse(std::istream& in, const std::string& path, LevelPlan& plan, std::string& error);
    // The same checks for a level still being made: what every level needs once (the rabbit,
    // the hat, Santa, the sun, the lamp, the snow) may be missing yet.
    static bool parseDraft(std::istream& in, const std::string& path, LevelPlan& plan, std::string& error);

    // Every kind of line the reader takes, in alphabetical order of its word.
    static std::vector<LevelLineKind> lineKinds();

    // "lake" is assets/levels/lake.txt; anything with a '/' or ending in ".txt" is a path.
    static std::string pathFor(const std::string& nameOrPath);
    // The level's name for a path: its file name without ".txt".
    static std::string nameOf(const std::string& path);
};
