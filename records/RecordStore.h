#pragma once
// The best times, one per level, kept in the player's data folder as the text file "records":
//
//   kesto records 3
//   village 5213 village-5213.kesto 0 silver
//   end 1
//
// A record line is the level's name, its best time in fixed steps of 1/60 s, the file beside
// it that holds the run (a kesto-script recording), or "-" when none was kept, the most
// carrots collected in a finished run and the best medal a finished run earned ("-" for none).
// The last line counts the records, so a file cut short reads as damaged rather than as fewer
// records. Files of version 1 (without the count and the medal) and 2 (without the medal) are
// read with every time and run, as records of no carrots and no medal, and written again as
// version 3.
//
// A damaged or unreadable file is reported in one line, moved aside ("records.bad") and taken
// as empty; a folder that cannot be made or written is reported once and the records live on
// for the session. Without a folder (scripts, keep_records = false) records live in memory only.

#include <map>
#include <string>

#include "records/Medals.h"

class FolderLock;

struct Record {
    long steps = 0;
    std::string runFile; // "" when no run was kept
    int carrots = 0;     // the most collected in a finished run, not necessarily the fastest
    Medal medal = Medal::None; // the best a finished run earned, kept as the level's times were then
};

class RecordStore {
public:
    // folder "" keeps records in memory only; readOnly reads the folder's records but never
    // writes a file.
    explicit RecordStore(std::string folder = "", bool readOnly = false);

    // Reads the records file (at start-up).
    void load();

    const Record* best(const std::string& level) const;
    // Where a record's run file is; "" without one.
    std::string runPath(const Record& record) const;

    enum class Offer {
        NewBest,  // kept (and written, when there is a folder to write)
        NotBetter,
    };
    // A finished run of steps that collected carrots. Under the folder's lock the file is read
    // again, so that a better time written meanwhile by another game is never lost; a strictly
    // better run replaces it, its recording (runText, may be empty) written first under a name
    // of its own. A run that is not faster but collected more carrots, or earned a better medal
    // (the level's medal times changed), keeps its count or medal only.
    Offer offer(const std::string& level, long steps, const std::string& runText, int carrots = 0,
                Medal medal = Medal::None);

    const std::string& folder() const { return folder_; }
    const std::map<std::string, Record>& records() const { return records_; }

private:
    std::string recordsPath() const;
    // Parses the file's text; false when it is damaged.
    static bool parse(const std::string& text, std::map<std::string, Record>& records);
    static std::string format(const std::map<std::string, Record>& records);
    // Reads the file into records_ (merging: the better time wins); a damaged file is moved aside.
    void readFile(bool underLock);
    bool write(const std::string& level, const Record& offered, const std::string& runText);
    bool writeRecords(const FolderLock& lock, std::map<std::string, Record>& next, const std::string& newRun);
    void sayOnce(const std::string& line);
    void removeStaleRuns(const FolderLock& lock, const std::string& key) const;

    std::string folder_;
    bool readOnly_ = false;
    bool toldWriteFailure_ = false;
    std::map<std::string, Record> records_;
};

inline constexpr const char* kRecordsName = "records";

// The level's name as it may appear in a file name and a records line: letters, digits, '-' and
// '_' kept, anything else '_' (a level named by a path cannot reach outside the folder).
std::string recordKey(const std::string& levelName);
