#ifndef BRIM_MICROUPDATES_MU_INSTALLED_DB_H
#define BRIM_MICROUPDATES_MU_INSTALLED_DB_H

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/weak_ptr.hpp>

#include "packages/version.h"

class MUPatch;

// Which micro-update patches are installed for which product release: read from
// an XML file, changed in memory, written back by flush when something changed.
// Every save also rewrites a one-line summary of the installed patches.
//
// Threads: one mutex guards the object; every member takes it, so the
// installation thread and a reader (the releases report) may share it.
// Failures: `error` for file writes, tinybind errors and the date parser's
// standard exceptions for loads. The destructor never throws.
class MUInstalledDB {
public:
    struct PatchRecord {
        Version version;
        std::string timestamp;
        boost::posix_time::ptime installedAt;
        bool operator<(const PatchRecord& other) const { return version < other.version; }
    };

    struct ProductRecord {
        std::string id;
        std::string version;
        boost::posix_time::ptime installedAt;
        std::set<PatchRecord> patches;
    };

    // Where the database and its summary live. The host's are hostPaths(); tests
    // point both into a temporary directory.
    struct Paths {
        std::string dbFile;
        std::string summaryFile;
    };
    // "<home>/.quillmate/microupdates.xml" and "/var/brimcore/installed-patches".
    static Paths hostPaths();

    // The prefix of the temporaries that replace the database file.
    static const char* const temporaryPrefix;

    // The process-wide instance over the paths set last by setInstancePaths
    // (hostPaths by default), made on the first call; a failed load makes none,
    // and the next call tries again. The instance lives until the process ends.
    static MUInstalledDB& instance();
    // Takes effect only before the first instance() call.
    static void setInstancePaths(const Paths& paths);

    // Loads the database file when it exists.
    explicit MUInstalledDB(const Paths& paths);
    ~MUInstalledDB() noexcept;
    MUInstalledDB(const MUInstalledDB&) = delete;
    MUInstalledDB& operator=(const MUInstalledDB&) = delete;

    const std::string& dbFileName() const { return paths_.dbFile; }

    // A copy of the entry with this id and version text, appended (not marking
    // the database changed) when missing; `at` not-a-date-time means now.
    ProductRecord prod(const std::string& id, const std::string& version,
                       boost::posix_time::ptime at = boost::posix_time::ptime(boost::posix_time::not_a_date_time));
    // Adds an entry recorded now when none matches, marking the database changed.
    void registerProduct(const std::string& id, const std::string& version);
    // Records the patch as installed now; the entry keeps only its latest patch.
    void setInstalled(const MUPatch& patch);
    // True when the release's entry holds this patch version or a later one.
    bool isInstalled(const boost::weak_ptr<MUPatch>& patch);
    // The highest patch of the release; null when there is none.
    std::unique_ptr<PatchRecord> latestPatch(const std::string& id, const std::string& version);
    // not-a-date-time when the release has no entry.
    boost::posix_time::ptime installedAt(const std::string& id, const std::string& version);
    void keepLatestPatches();
    // Saves when something changed; a failed save keeps the change for later.
    void flush();

    void load_db_from_file(const std::string& path);
    // Writes the document through a temporary file beside `path` (written by its
    // own descriptor, synced, renamed over `path`; removed on any failure), then
    // the summary. An empty entry list writes nothing.
    void save_db_to_file(const std::string& path);
    // Rewrites the summary file with `text`; creates its directory when missing.
    void saveSummary(const std::string& text);

    std::vector<ProductRecord> entries() const;

private:
    ProductRecord& prodLocked(const std::string& id, const std::string& version, boost::posix_time::ptime at);
    ProductRecord* findLocked(const std::string& id, const std::string& version);
    void keepLatestLocked();
    void saveLocked(const std::string& path);
    void saveSummaryLocked(const std::string& text);
    void loadLocked(const std::string& path);

    Paths paths_;
    mutable std::mutex mutex_;
    std::vector<ProductRecord> entries_;
    bool dirty_;
};

#endif
