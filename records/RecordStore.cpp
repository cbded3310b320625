#include "records/RecordStore.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <utility>
#include <vector>

#include "files/KeptFile.h"

namespace {

// Version 2 added the most carrots collected in a finished run to each record, version 3 the best
// medal; older files (written before there were carrots or medals) read as records of none.
constexpr const char* kHeader = "kesto records 3";
constexpr const char* kHeaderVersion2 = "kesto records 2";
constexpr const char* kHeaderVersion1 = "kesto records 1";
// More carrots than objects a level may hold is not a count this game wrote.
constexpr long kMaxCarrots = 20000;
constexpr std::size_t kMaxNameLength = 64;
// A day of play: anything longer is not a time this game wrote.
constexpr long kMaxSteps = 24L * 3600L * 60L;

// A whole number of at most maxDigits decimal digits, no sign, from 0 to most.
bool parseCount(const std::string& token, std::size_t maxDigits, long most, long& value)
{
    if (token.empty() || token.size() > maxDigits)
        return false;
    for (char c : token) {
        if (c < '0' || c > '9')
            return false;
    }
    value = std::strtol(token.c_str(), nullptr, 10);
    return value <= most;
}

bool parseSteps(const std::string& token, long& steps)
{
    return parseCount(token, 12, kMaxSteps, steps) && steps > 0;
}

bool parseCarrots(const std::string& token, int& carrots)
{
    long count = 0;
    if (!parseCount(token, 5, kMaxCarrots, count))
        return false;
    carrots = static_cast<int>(count);
    return true;
}

// The faster time with its run, and the most carrots and the best medal of either.
Record merged(const Record& a, const Record& b)
{
    Record best = a.steps <= b.steps ? a : b;
    best.carrots = std::max(a.carrots, b.carrots);
    best.medal = std::max(a.medal, b.medal);
    return best;
}

// The fields of a record line in each version: name, time, run, then carrots, then the medal.
std::size_t fieldsOf(const std::string& header)
{
    if (header == kHeader)
        return 5;
    if (header == kHeaderVersion2)
        return 4;
    if (header == kHeaderVersion1)
        return 3;
    return 0;
}

bool isKeyChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

bool isKey(const std::string& name)
{
    if (name.empty() || name.size() > kMaxNameLength)
        return false;
    for (char c : name) {
        if (!isKeyChar(c))
            return false;
    }
    return true;
}

// A run file name as this game makes them: KEY-STEPS.kesto.
bool isRunFileName(const std::string& name)
{
    const std::string suffix = ".kesto";
    if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    return isKey(name.substr(0, name.size() - suffix.size()));
}

} // namespace

std::string recordKey(const std::string& levelName)
{
    std::string key;
    for (char c : levelName.substr(0, kMaxNameLength))
        key += isKeyChar(c) ? c : '_';
    return key.empty() ? "_" : key;
}

RecordStore::RecordStore(std::string folder, bool readOnly) : folder_(std::move(folder)), readOnly_(readOnly) {}

std::string RecordStore::recordsPath() const
{
    return folder_ + "/" + kRecordsName;
}

bool RecordStore::parse(const std::string& text, std::map<std::string, Record>& records)
{
    records.clear();
    std::istringstream lines(text);
    std::string line;
    if (!std::getline(lines, line))
        return false;
    const std::size_t fields = fieldsOf(line);
    if (fields == 0)
        return false;
    bool ended = false;
    while (std::getline(lines, line)) {
        if (ended)
            return false; // nothing after the end
        std::istringstream words(line);
        std::vector<std::string> tokens;
        for (std::string token; words >> token;)
            tokens.push_back(token);
        if (tokens.size() == 2 && tokens[0] == "end") {
            if (tokens[1] != std::to_string(records.size()))
                return false;
            ended = true;
            continue;
        }
        Record record;
        if (tokens.size() != fields || !isKey(tokens[0]) || !parseSteps(tokens[1], record.steps) ||
            records.count(tokens[0]) != 0)
            return false;
        if (fields >= 4 && !parseCarrots(tokens[3], record.carrots))
            return false;
        if (fields >= 5 && !medalFromWord(tokens[4], record.medal))
            return false;
        if (tokens[2] != "-") {
            if (!isRunFileName(tokens[2]))
                return false;
            record.runFile = tokens[2];
        }
        records[tokens[0]] = record;
    }
    // The end line, and the line end after it: a file cut anywhere reads as damaged.
    return ended && !text.empty() && text.back() == '\n';
}

std::string RecordStore::format(const std::map<std::string, Record>& records)
{
    std::string text = std::string(kHeader) + "\n";
    for (const auto& [level, record] : records)
        text += level + " " + std::to_string(record.steps) + " " + (record.runFile.empty() ? "-" : record.runFile) + " " +
                std::to_string(record.carrots) + " " + medalWord(record.medal) + "\n";
    text += "end " + std::to_string(records.size()) + "\n";
    return text;
}

void RecordStore::sayOnce(const std::string& line)
{
    if (toldWriteFailure_)
        return;
    toldWriteFailure_ = true;
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void RecordStore::readFile(bool underLock)
{
    std::string text;
    bool missing = false;
    std::string error;
    std::map<std::string, Record> onDisk;
    if (readKeptFile(recordsPath(), text, missing, error) && parse(text, onDisk)) {
        // The better time wins, whichever side holds it, and so does the higher count.
        for (const auto& [level, record] : onDisk) {
            const auto mine = records_.find(level);
            records_[level] = mine == records_.end() ? record : merged(record, mine->second);
        }
        return;
    }
    if (missing)
        return;
    if (readOnly_) {
        std::printf("Records: %s is damaged or unreadable; playing without it\n", recordsPath().c_str());
        return;
    }
    // Moved aside only under the folder's lock, so that a good file another game has just put
    // in its place is never the one moved.
    if (!underLock) {
        FolderLock lock(folder_);
        if (lock.locked()) {
            readFile(true);
            return;
        }
    }
    const std::string aside = moveAside(recordsPath());
    if (aside.empty())
        std::printf("Records: %s is damaged or unreadable and could not be moved aside; playing without it\n",
                    recordsPath().c_str());
    else
        std::printf("Records: %s is damaged or unreadable; moved to %s, playing without it\n", recordsPath().c_str(),
                    aside.c_str());
    std::fflush(stdout);
}

void RecordStore::load()
{
    if (!folder_.empty())
        readFile(false);
}

const Record* RecordStore::best(const std::string& level) const
{
    const auto found = records_.find(recordKey(level));
    return found == records_.end() ? nullptr : &found->second;
}

std::string RecordStore::runPath(const Record& record) const
{
    if (folder_.empty() || record.runFile.empty())
        return "";
    return folder_ + "/" + record.runFile;
}

RecordStore::Offer RecordStore::offer(const std::string& level, long steps, const std::string& runText, int carrots,
                                      Medal medal)
{
    const std::string key = recordKey(level);
    const auto known = records_.find(key);
    const bool faster = known == records_.end() || steps < known->second.steps;
    const bool moreCarrots = known != records_.end() && carrots > known->second.carrots;
    const bool betterMedal = known != records_.end() && medal > known->second.medal;
    if (!faster && !moreCarrots && !betterMedal)
        return Offer::NotBetter;
    const Record offered{steps, "", carrots, medal};
    if (folder_.empty() || readOnly_) {
        records_[key] = known == records_.end() ? offered : merged(offered, known->second);
        return faster ? Offer::NewBest : Offer::NotBetter;
    }
    if (!write(key, offered, runText)) {
        // Kept for the session only.
        const auto now = records_.find(key);
        records_[key] = now == records_.end() ? offered : merged(offered, now->second);
    }
    return faster && records_[key].steps == steps ? Offer::NewBest : Offer::NotBetter;
}

bool RecordStore::write(const std::string& key, const Record& offered, const std::string& runText)
{
    const long steps = offered.steps;
    std::string error;
    if (!makeFolders(folder_, error)) {
        sayOnce("Records: cannot write in " + folder_ + " (" + error + "); times are kept for this session only");
        return false;
    }
    const FolderLock lock(folder_);
    if (!lock.locked()) {
        sayOnce("Records: cannot write in " + folder_ + " (" + lock.error() +
                "); times are kept for this session only");
        return false;
    }
    // Another game may have finished meanwhile: its time and count count as well.
    readFile(true);
    const auto onDisk = records_.find(key);
    const bool faster = onDisk == records_.end() || steps < onDisk->second.steps;
    if (!faster && offered.carrots <= onDisk->second.carrots && offered.medal <= onDisk->second.medal)
        return true;

    std::map<std::string, Record> next = records_;
    Record& record = next[key];
    record.carrots = std::max(record.carrots, offered.carrots);
    record.medal = std::max(record.medal, offered.medal);
    if (!faster)
        return writeRecords(lock, next, "");
    record.steps = steps;
    record.runFile.clear();
    if (!runText.empty()) {
        const std::string runName = key + "-" + std::to_string(steps) + ".kesto";
        // The run first, under its own name: until the records line points at it, it is unused.
        if (replaceKeptFile(lock, runName, runText, error))
            record.runFile = runName;
        else
            sayOnce("Records: cannot write in " + folder_ + " (" + error + "); the best run is not kept");
    }
    const std::string runFile = record.runFile;
    if (!writeRecords(lock, next, runFile))
        return false;
    removeStaleRuns(lock, key);
    return true;
}

// The records file replaced by next; on failure the new run (if any) goes again.
bool RecordStore::writeRecords(const FolderLock& lock, std::map<std::string, Record>& next, const std::string& newRun)
{
    std::string error;
    if (!replaceKeptFile(lock, kRecordsName, format(next), error)) {
        sayOnce("Records: cannot write in " + folder_ + " (" + error + "); times are kept for this session only");
        if (!newRun.empty())
            lock.remove(newRun);
        return false;
    }
    records_ = std::move(next);
    return true;
}

// Runs of this level that no record points at: the one just beaten, and any a game killed between
// writing its run and its record left behind.
void RecordStore::removeStaleRuns(const FolderLock& lock, const std::string& key) const
{
    const std::string kept = records_.count(key) ? records_.at(key).runFile : "";
    const std::string prefix = key + "-";
    std::vector<std::string> stale;
    for (const std::string& name : folderEntries(folder_)) {
        if (name != kept && name.rfind(prefix, 0) == 0 && isRunFileName(name)) {
            long steps = 0;
            const std::string number = name.substr(prefix.size(), name.size() - prefix.size() - 6);
            if (parseSteps(number, steps))
                stale.push_back(name);
        }
    }
    for (const std::string& name : stale)
        lock.remove(name);
}
