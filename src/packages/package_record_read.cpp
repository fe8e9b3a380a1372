#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/line_reader.h"
#include "common/log.h"
#include "common/messages.h"
#include "packages/dependency_file.h"
#include "packages/dependency_logical.h"
#include "packages/package.h"
#include "packages/package_record.h"

namespace {

const char whiteSpace[] = " \t\n\v\f\r";

error readError(const char* id)
{
    return error(errkind::broken_data) << Messages::getMessage(id);
}

void trimEnd(std::string& line)
{
    const std::string::size_type last = line.find_last_not_of(whiteSpace);
    line.erase(last == std::string::npos ? 0 : last + 1);
}

// Trims the line and deletes the "(none)" markers. False for a comment; a line
// that cannot be a field raises its error.
bool applyLineRules(std::string& line)
{
    trimEnd(line);
    line.erase(0, line.find_first_not_of(whiteSpace));
    if (!line.empty() && line[0] == '#')
        return false;
    // Values are C strings further on: a NUL would cut them short unseen.
    if (line.find('\0') != std::string::npos)
        throw readError("err_cache_nulbyte");
    removeNoneMarkers(line);
    // "N:a (none)" must not leave a blank that no written line could carry.
    trimEnd(line);
    if (line.size() < 2)
        throw readError("err_cache_shortline");
    if (line[1] != ':')
        throw readError("err_cache_semicolon");
    return true;
}

std::string valueOf(const std::string& line)
{
    const std::string::size_type start = line.find_first_not_of(whiteSpace, 2);
    return start == std::string::npos ? std::string() : line.substr(start);
}

// The line as an error shows it: NUL bytes as "\\0".
std::string shown(const std::string& line)
{
    std::string text;
    for (const char c : line) {
        if (c == '\0')
            text += "\\0";
        else
            text += c;
    }
    return text;
}

bool isSingleTag(char tag)
{
    return tag != '\0' && std::strchr("ABEFLMNSVfs", tag) != nullptr;
}

class RecordReader {
public:
    RecordReader(FILE* stream, int& lineCounter) : stream_(stream), lines_(stream), counter_(lineCounter) {}

    Package* read()
    {
        for (;;) {
            if (!lines_.read(line_)) {
                LogRecord(1) << "createFromCache(): package must terminated with 'X' ";
                throw readError("err_cache_unexpend");
            }
            try {
                if (takeLine())
                    return package_.release();
            } catch (error& e) {
                e.nextPart(errkind::broken_data)
                    << "Error in Package::createFromCache: input line  " << counter_ << ": " << shown(line_);
                throw;
            }
        }
    }

private:
    // True once the record has ended.
    bool takeLine()
    {
        ++counter_;
        if (!applyLineRules(line_))
            return false;
        const char tag = line_[0];
        if (isSingleTag(tag)) {
            storeSingle(tag);
            return false;
        }
        switch (tag) {
        case 'R':
            made()->addRequire(valueOf(line_));
            checkAdded(&Package::getRequire, requires_);
            return false;
        case 'C':
            made()->addConflict(valueOf(line_));
            checkAdded(&Package::getConflict, conflicts_);
            return false;
        case 'O':
            made()->addObsolete(valueOf(line_));
            checkAdded(&Package::getObsolete, obsoletes_);
            return false;
        case 'P':
            readProvide();
            checkAdded(&Package::getProvide, provides_);
            return false;
        case 'X':
            made();
            return true;
        default:
            LogRecord(0) << "Warning: unknow tag in cache, whole line is: " << line_ << "'" << std::endl;
            return false;
        }
    }

    void storeSingle(char tag)
    {
        if (package_) {
            LogRecord(1) << "Invalid cache format: multi-occured fields mixed with single-occured fields"
                         << std::endl;
            LogRecord(2) << "Error in Package::createFromCache: input line  " << counter_ << ':' << line_
                         << std::endl;
            throw readError("err_cache_mixed");
        }
        std::string& stored = tags_[tag];
        if (!stored.empty()) {
            LogRecord(1) << "Invalid cache format: tag '" << tag << "' occured twice," << " second in '" << line_
                         << "'";
            throw readError("err_cache_multitag");
        }
        stored = valueOf(line_);
    }

    // Refuses the entry just added to a list (if one was: empty texts and
    // rpmlib requirements are not) when its version would print as a text that
    // reads back otherwise.
    void checkAdded(Dependency* (Package::*entry)(unsigned) const, unsigned& count)
    {
        const Dependency* added = (package_.get()->*entry)(count);
        if (!added)
            return;
        ++count;
        const DependencyLogical* logical = dynamic_cast<const DependencyLogical*>(added);
        if (logical && logical->hasVersion() && !versionReadsBack(logical->getVersion()))
            throw readError("err_cache_badvers");
    }

    Package* made()
    {
        if (!package_)
            package_.reset(Package::createFromTags(tags_));
        return package_.get();
    }

    // A provide, and for a file the m and 5 lines in the first column after it.
    void readProvide()
    {
        Package* package = made();
        const std::string path = valueOf(line_);
        if (path.empty())
            throw readError("err_cache_provname");
        std::string mode;
        std::string digest;
        for (;;) {
            const int next = std::getc(stream_);
            if (next == EOF)
                throw readError("err_cache_descend");
            std::ungetc(next, stream_);
            if (next != '5' && next != 'm')
                break;
            lines_.read(line_);
            ++counter_;
            applyLineRules(line_);
            (line_[0] == '5' ? digest : mode) = valueOf(line_);
        }
        if (mode.empty() && digest.empty()) {
            package->addProvide(new DependencyLogical(path, package));
            return;
        }
        const int fileMode =
            mode.empty() ? 0 : static_cast<int>(recordNumber(mode, std::numeric_limits<int>::max()));
        package->addProvide(new DependencyFile(path, fileMode, digest, package));
    }

    FILE* stream_;
    LineReader lines_;
    int& counter_;
    std::string line_;
    std::map<char, std::string> tags_;
    std::unique_ptr<Package> package_;
    // Entries of each list so far.
    unsigned requires_ = 0;
    unsigned provides_ = 0;
    unsigned conflicts_ = 0;
    unsigned obsoletes_ = 0;
};

} // namespace

Package* Package::createFromCache(FILE* stream, int& lineCounter)
{
    RecordReader reader(stream, lineCounter);
    return reader.read();
}
