#ifndef BRIM_SYSTEM_DOWNLOADER_H
#define BRIM_SYSTEM_DOWNLOADER_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ExclusiveFile;

// The download of one file: a path relative to a base URL, fetched into a local
// target file that the caller has opened, with its own console percentage.
// Also keeps the proxy that every download of the process uses: set at start-up
// before any download, and not locked.
//
// One object is used by one thread at a time; downloads on different threads
// keep their percentages and error texts apart (their console lines may still
// mix).
//
// A download is held to a size bound: a body that grows past it is stopped
// (see download()).
//
// Use: create, addSourceUrl once or more, optionally setAuth and enableProgress,
// download once, destroy.
class Downloader {
public:
    enum State { NotReady = 0, Ready = 1, Done = 2, Failed = 3 };

    // A proxy as the operator gives it; an empty host means none.
    struct Proxy {
        std::string host;
        int port = 3128;
        std::string user;
        std::string password;

        bool operator==(const Proxy& other) const
        {
            return host == other.host && port == other.port && user == other.user && password == other.password;
        }
        bool operator!=(const Proxy& other) const { return !(*this == other); }
    };

    // Writes into `target` through its own descriptor, never by its path; the
    // caller owns it and keeps it open while the downloader lives. `maxBytes`:
    // the most the file may hold (transfer::sizeBound).
    Downloader(ExclusiveFile& target, const std::string& relativePath, std::uint64_t maxBytes);
    virtual ~Downloader();

    static std::unique_ptr<Downloader> create(ExclusiveFile& target, const std::string& relativePath,
                                              std::uint64_t maxBytes);

    // Stored with a final '/'.
    void addSourceUrl(const std::string& url);
    void setAuth(const std::string& user, const std::string& password);
    // Shows percentages on the console, starting over from 0.
    void enableProgress();

    // An empty host means no proxy; an empty user no proxy authentication.
    static void setProxy(const std::string& host, int port);
    static void setProxyAuth(const std::string& user, const std::string& password);
    // What setProxy and setProxyAuth left; read on the thread that sets them.
    static Proxy currentProxy();

    // Fetches the first source URL followed by the relative path into the target
    // file, starting it over on a retry; on success all of it is flushed to the
    // descriptor (err_filewrite2 when that fails), which stays open. The target
    // file stays on disk whatever happens. A body longer than the bound ends at
    // once, without a retry (err_download_too_large); one that stays below the
    // lowest rate or outlasts its deadline (transfer_options.h) is retried and
    // then ends with err_download_too_slow.
    virtual void download() = 0;

    // Total size and amount done so far, in bytes. Prints the percentage when it
    // enters a new tens step of this download (never below 10 %); 100 % ends
    // the console line with download_done.
    void printProgress(std::uint64_t total, std::uint64_t done);

    const std::vector<std::string>& getSourceUrls() const { return sourceUrls; }
    int getState() const { return state; }

protected:
    ExclusiveFile& target;
    std::string relativePath;
    std::vector<std::string> sourceUrls;
    std::uint64_t maxBytes;
    bool progressShown;
    int lastPrintedPercent;
    std::string user;
    std::string password;
    int state;

    static std::string proxyHost;
    static int proxyPort;
    static std::string proxyUser;
    static std::string proxyPassword;

private:
    Downloader(const Downloader&) = delete;
    Downloader& operator=(const Downloader&) = delete;
};

#endif
