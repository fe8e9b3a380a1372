#ifndef BRIM_COMMON_LOG_H
#define BRIM_COMMON_LOG_H

#include <cstddef>
#include <ios>
#include <mutex>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "common/log_text.h"

// The process-wide log. Levels: 0 the user must see it, 1 warnings and progress,
// 2 details, 3 debug trace. Each piece of text goes at once to every sink whose
// threshold admits its level; nothing adds time stamps or prefixes.
class Log {
public:
    static std::recursive_mutex mutex;
    static std::ostream* stream;     // the open log file, null until open()
    static std::string fileName;
    static int consoleLevel;         // -1 silences the console
    static int mailLevel;
    static int fileLevel;
    static int captureLevel;
    static LogText mailBuffer;     // transcript for the notification mail
    static LogText pendingBuffer;  // file-level text written before open()
    static std::ostringstream* capture;      // the web UI's console capture
    static int traceDepth;                   // resolver nesting, shown as '#' in the file

    // Opens (or re-opens) the log file and moves the pending text into it. The file
    // is created with mode 0600; a symbolic link, or a file that is not a regular
    // file owned by the effective user with one link, is refused and left alone:
    // the log goes to a new private file beside it (the name's extension replaced
    // by mkstemp's six characters), which becomes fileName. The refusal and the
    // new name are written to standard error and as the file's first line; when
    // no new file can be made either, the file sink stays dead.
    // A write that fails later (a full disk) is said once on standard error,
    // and the file sink takes nothing more until the next open.
    static void open(const std::string& path, bool truncate);
    // Whether some sink takes text of `level` now.
    static bool takes(int level);
    static std::string getFileName();

    // The web UI's view of what the log shows on the console. At most one exists.
    class ConsoleMessages {
    public:
        ConsoleMessages();
        ~ConsoleMessages();
        std::string readConsole();
        std::string readConsoleStart();
        // The log file's text since the capture began, about `tail` bytes at most.
        std::string get_log(std::streamoff tail);

    private:
        ConsoleMessages(const ConsoleMessages&) = delete;
        ConsoleMessages& operator=(const ConsoleMessages&) = delete;

        std::size_t readPosition;
        std::streamoff fileStart;
    };

    // The largest chunk handed to the web UI at once.
    static const std::size_t maxChunk = 262144;
};

// One log statement: holds the log's mutex from construction to destruction so
// that its pieces are never interleaved with another thread's. Its pieces for
// the log file reach the file, and are flushed, once at its end (or before its
// first raw output): the file flushes after every write, and a statement is
// often made of many small pieces.
class LogRecord {
public:
    explicit LogRecord(int level);
    ~LogRecord();

    LogRecord& write(int level, const std::string& text);
    // Raw output of a child process: written to the console unchanged, elsewhere
    // with control and non-ASCII bytes dropped.
    LogRecord& writeRaw(const char* data, std::size_t length);
    int level() const { return level_; }
    // Whether any sink takes this record's level: pieces of a record that
    // none takes are not even formatted.
    bool wanted() const { return wanted_; }

private:
    LogRecord(const LogRecord&) = delete;
    LogRecord& operator=(const LogRecord&) = delete;

    // Writes and flushes fileText_ to the log file.
    void flushFileText();

    int level_;
    std::unique_lock<std::recursive_mutex> lock_;
    bool wanted_;  // read under the lock
    std::string fileText_;  // pieces for the log file, not yet written
};

template <class T>
LogRecord& operator<<(LogRecord& r, const T& value)
{
    if (!r.wanted())
        return r;
    std::ostringstream s;
    s << value;
    return r.write(r.level(), s.str());
}

inline LogRecord& operator<<(LogRecord& r, const char* text)
{
    if (!r.wanted())
        return r;
    return r.write(r.level(), text ? std::string(text) : std::string());
}

inline LogRecord& operator<<(LogRecord& r, char* text)
{
    return r << static_cast<const char*>(text);
}

inline LogRecord& operator<<(LogRecord& r, std::ostream& (*manip)(std::ostream&))
{
    if (!r.wanted())
        return r;
    // Most records end with std::endl: its line end needs no stream of its own.
    if (manip == static_cast<std::ostream& (*)(std::ostream&)>(std::endl)) {
        static const std::string lineEnd(1, '\n');
        return r.write(r.level(), lineEnd);
    }
    std::ostringstream s;
    s << manip;
    return r.write(r.level(), s.str());
}

inline LogRecord& operator<<(LogRecord& r, const std::vector<std::string>& list)
{
    for (const std::string& item : list)
        r << " '" << item << "'";
    return r;
}

template <class T>
LogRecord& operator<<(LogRecord&& r, const T& value)
{
    return r << value;
}

inline LogRecord& operator<<(LogRecord&& r, std::ostream& (*manip)(std::ostream&))
{
    return r << manip;
}

#endif
