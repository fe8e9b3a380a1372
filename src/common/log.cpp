#include "common/log.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ext/stdio_filebuf.h>

#include "common/private_file.h"

std::recursive_mutex Log::mutex;
std::ostream* Log::stream = nullptr;
std::string Log::fileName;
int Log::consoleLevel = 0;
int Log::mailLevel = 1;
int Log::fileLevel = 2;
int Log::captureLevel = 0;
LogText Log::mailBuffer;
LogText Log::pendingBuffer;
std::ostringstream* Log::capture = nullptr;
int Log::traceDepth = 0;

namespace {

// The log file as an output stream over a descriptor we opened ourselves.
class LogFileStream : public std::ostream {
public:
    explicit LogFileStream(int fd) : std::ostream(nullptr), buf_(fd, std::ios::out)
    {
        rdbuf(&buf_);
    }

private:
    __gnu_cxx::stdio_filebuf<char> buf_;
};

void writeAll(int fd, const char* data, std::size_t length)
{
    while (length > 0) {
        ssize_t n = ::write(fd, data, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return; // a closed or full console is not the log's problem
        data += n;
        length -= static_cast<std::size_t>(n);
    }
}

// Beside the refused "/tmp/quillmate3.log": "/tmp/quillmate3.XXXXXX".
std::string fallbackPattern(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    return (hasExtension ? path.substr(0, dot) : path) + ".XXXXXX";
}

// A file stream that fails stays failed: the first failure is said once on
// standard error, so a full disk does not leave an empty log without a word.
// The dead stream of a log that could not be opened was announced by open().
void noteFailedWrite(bool wasGood, int why)
{
    if (!wasGood || !Log::stream || !Log::stream->rdbuf() || !Log::stream->fail())
        return;
    const std::string note = "Warning: the log file " + Log::fileName + " cannot be written (" +
                             (why != 0 ? systemErrorText(why) : std::string("unknown reason")) +
                             "); this run logs nothing more to it\n";
    writeAll(2, note.data(), note.size());
}

// Writes through the file stream and reports its first failure; the caller's
// errno is kept.
template <class Write>
void writeToFile(Write write)
{
    const int saved = errno;
    const bool wasGood = Log::stream->good();
    errno = 0;
    write(*Log::stream);
    noteFailedWrite(wasGood, errno);
    errno = saved;
}

} // namespace

void Log::open(const std::string& path, bool truncate)
{
    if (stream) {
        delete stream;
        stream = nullptr;
    }
    mode_t previous = umask(077);
    fileName = path;

    std::string why;
    int fd = openPrivateFile(path, O_WRONLY | O_CREAT | (truncate ? O_TRUNC : O_APPEND), 0600, why);
    std::string note;
    if (fd < 0) {
        // Whatever sits at the fixed name stays untouched; the run still gets a
        // log of its own, and the operator learns where it is.
        std::string fallback = fallbackPattern(path);
        fd = mkostemp(&fallback[0], O_CLOEXEC);
        note = "Warning: the log file " + path + " is refused: " + why;
        if (fd >= 0) {
            fileName = fallback;
            note += "; this run logs to " + fallback + " instead\n";
        } else {
            note += "; no other log file could be made (" + systemErrorText(errno) + "), this run writes no log\n";
        }
        writeAll(2, note.data(), note.size());
    }
    if (fd >= 0) {
        stream = new LogFileStream(fd);
    } else {
        // A dead stream: file-level output is dropped until the next open.
        stream = new std::ostream(nullptr);
    }
    writeToFile([&note](std::ostream& out) { out << note << pendingBuffer.str(); });
    pendingBuffer.str(std::string());
    umask(previous);
}

bool Log::takes(int level)
{
    std::lock_guard<std::recursive_mutex> guard(mutex);
    return level <= consoleLevel || level <= mailLevel || level <= fileLevel || (capture && level <= captureLevel);
}

std::string Log::getFileName()
{
    return fileName;
}

LogRecord::LogRecord(int level)
    : level_(level), lock_(Log::mutex), wanted_(Log::takes(level))
{
    if (Log::stream && Log::traceDepth > 0)
        *Log::stream << std::string(static_cast<std::size_t>(Log::traceDepth), '#');
}

LogRecord::~LogRecord()
{
    // A destructor must not throw: a statement that cannot be written for want
    // of memory is lost rather than ending the run.
    try {
        flushFileText();
    } catch (...) {
    }
}

void LogRecord::flushFileText()
{
    if (fileText_.empty())
        return;
    // A stream closed meanwhile leaves the text pending, as it would have
    // been had it come later.
    if (Log::stream)
        writeToFile([this](std::ostream& out) { out << fileText_ << std::flush; });
    else
        Log::pendingBuffer << fileText_;
    fileText_.clear();
}

LogRecord& LogRecord::write(int level, const std::string& piece)
{
    static const std::string emptyMark = "~empty";
    const std::string& text = piece.empty() ? emptyMark : piece;

    if (level <= Log::consoleLevel)
        writeAll(2, text.data(), text.size());
    if (level <= Log::mailLevel)
        Log::mailBuffer << text;
    if (level <= Log::fileLevel) {
        if (Log::stream)
            fileText_ += text;
        else
            Log::pendingBuffer << text;
    }
    if (Log::capture && level <= Log::captureLevel)
        *Log::capture << text;
    return *this;
}

LogRecord& LogRecord::writeRaw(const char* data, std::size_t length)
{
    if (level_ > Log::fileLevel)
        return *this;
    if (level_ <= Log::consoleLevel)
        writeAll(2, data, length);

    std::string filtered;
    filtered.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(data[i]);
        if ((c >= 0x20 && c < 0x80) || c == '\n')
            filtered += static_cast<char>(c);
    }
    if (level_ == 0)
        Log::mailBuffer << filtered;
    if (Log::stream) {
        flushFileText();
        // Flushed as well: a chunk left in the buffer would be lost at exit.
        writeToFile([&filtered](std::ostream& out) { out << filtered << std::flush; });
    } else
        Log::pendingBuffer << filtered;
    if (Log::capture && level_ <= Log::captureLevel)
        *Log::capture << filtered;
    return *this;
}

Log::ConsoleMessages::ConsoleMessages() : readPosition(0), fileStart(0)
{
    std::lock_guard<std::recursive_mutex> guard(Log::mutex);
    // Only one capture exists at a time; a stale one is replaced.
    delete Log::capture;
    Log::capture = new std::ostringstream;
    if (Log::stream)
        fileStart = Log::stream->tellp();
}

Log::ConsoleMessages::~ConsoleMessages()
{
    std::lock_guard<std::recursive_mutex> guard(Log::mutex);
    delete Log::capture;
    Log::capture = nullptr;
}

std::string Log::ConsoleMessages::readConsole()
{
    std::lock_guard<std::recursive_mutex> guard(Log::mutex);
    if (!Log::capture)
        return std::string();
    const std::string text = Log::capture->str();
    if (readPosition >= text.size())
        return std::string();
    std::string chunk = text.substr(readPosition, Log::maxChunk);
    readPosition += chunk.size();
    return chunk;
}

std::string Log::ConsoleMessages::readConsoleStart()
{
    std::lock_guard<std::recursive_mutex> guard(Log::mutex);
    if (!Log::capture)
        return std::string();
    std::string chunk = Log::capture->str().substr(0, Log::maxChunk);
    readPosition = chunk.size();
    return chunk;
}

std::string Log::ConsoleMessages::get_log(std::streamoff tail)
{
    std::lock_guard<std::recursive_mutex> guard(Log::mutex);
    if (!Log::stream)
        return std::string();
    std::streamoff end = Log::stream->tellp();
    if (end < 0)
        return std::string();

    int fd = ::open(Log::fileName.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::string();

    std::streamoff from = fileStart;
    bool skipPartialLine = false;
    if (end - fileStart > tail) {
        from = end - tail;
        skipPartialLine = true;
    }

    std::string text;
    char buf[8192];
    if (lseek(fd, from, SEEK_SET) == from) {
        for (;;) {
            ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            text.append(buf, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);

    if (skipPartialLine) {
        // Start after the next line end, looking no further than 300 characters.
        std::size_t limit = text.size() < 300 ? text.size() : 300;
        std::size_t skip = limit;
        for (std::size_t i = 0; i < limit; ++i) {
            if (text[i] == '\n') {
                skip = i + 1;
                break;
            }
        }
        text.erase(0, skip);
    }
    return text;
}
