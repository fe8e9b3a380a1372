#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/line_reader.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/stream_lock_hold.h"
#include "packages/dependency_file.h"
#include "packages/dependency_list.h"
#include "packages/dependency_logical.h"
#include "packages/expression_pool.h"
#include "packages/package.h"
#include "packages/package_record.h"

namespace {

error readError(const char* id)
{
    return error(errkind::broken_data) << Messages::getMessage(id);
}

bool isWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// What a thread's reader keeps from record to record, so that reading a line
// and handing on its value allocate nothing once the buffers are large enough.
struct Scratch {
    LineReader lines{nullptr};
    RecordFields fields;
    std::string path;
    std::string mode;
    std::string digest;
    // The record's requires, provides, conflicts and obsoletes until its end,
    // when the package takes them in one go: one allocation of the exact size
    // instead of growing its array line by line.
    std::vector<Dependency*> lists[4];
    // By expression id: whether its version prints as a text that reads back
    // (1), or not (2); 0 not known yet. Pooled versions repeat across
    // records, and the answer is the same each time.
    std::vector<std::uint8_t> readsBack;
};

Scratch& scratch()
{
    thread_local Scratch kept;
    return kept;
}

// What a thread keeps of a record with a huge line.
const std::size_t keptCapacity = 1 << 20;
// ... and of a record with a huge list.
const std::size_t keptEntries = keptCapacity / sizeof(Dependency*);

enum List { requiresAt, providesAt, conflictsAt, obsoletesAt };

void shrink(std::string& text)
{
    if (text.capacity() > keptCapacity)
        std::string().swap(text);
}

class RecordReader {
public:
    RecordReader(FILE* stream, int& lineCounter)
        : stream_(stream), hold_(stream), kept_(scratch()), counter_(lineCounter)
    {
        kept_.lines.setStream(stream);
        kept_.fields.clear();
    }

    ~RecordReader()
    {
        kept_.lines.shrinkTo(keptCapacity);
        shrink(kept_.path);
        // Entries left here belong to a record that failed.
        for (std::vector<Dependency*>& list : kept_.lists) {
            for (Dependency* dependency : list)
                Dependency::destroy(dependency);
            list.clear();
            if (list.capacity() > keptEntries)
                std::vector<Dependency*>().swap(list);
        }
    }

    Package* read()
    {
        for (;;) {
            if (!nextLine()) {
                LogRecord(1) << "createFromCache(): package must terminated with 'X' ";
                throw readError("err_cache_unexpend");
            }
            try {
                if (takeLine())
                    return package_.release();
            } catch (error& e) {
                e.nextPart(errkind::broken_data)
                    << "Error in Package::createFromCache: input line  " << counter_ << ": " << shown();
                throw;
            }
        }
    }

private:
    // The line is worked on in the line reader's buffer: [begin_, end_) is
    // what is left of it after the line rules applied so far.
    bool nextLine()
    {
        std::size_t length = 0;
        if (!kept_.lines.read(begin_, length))
            return false;
        end_ = begin_ + length;
        return true;
    }

    // Trims the line and deletes the "(none)" markers. False for a comment; a
    // line that cannot be a field raises its error.
    bool applyLineRules()
    {
        trimEnd();
        while (begin_ < end_ && isWhiteSpace(*begin_))
            ++begin_;
        if (begin_ < end_ && *begin_ == '#')
            return false;
        // Values are C strings further on: a NUL would cut them short unseen.
        // The line reader ends the line with a NUL, so one scan finds the
        // first NUL or ')': a line with neither, nearly every line, has no
        // "(none)" marker either.
        const char* stop = strchrnul(begin_, ')');
        if (stop < end_) {
            if (std::memchr(stop, '\0', static_cast<std::size_t>(end_ - stop)))
                throw readError("err_cache_nulbyte");
            end_ = begin_ + removeNoneMarkers(begin_, size());
            // "N:a (none)" must not leave a blank that no written line could carry.
            trimEnd();
        }
        if (size() < 2)
            throw readError("err_cache_shortline");
        if (begin_[1] != ':')
            throw readError("err_cache_semicolon");
        return true;
    }

    void trimEnd()
    {
        while (end_ > begin_ && isWhiteSpace(end_[-1]))
            --end_;
    }

    std::size_t size() const { return static_cast<std::size_t>(end_ - begin_); }

    std::string_view valueOf() const
    {
        const char* start = begin_ + 2;
        while (start < end_ && isWhiteSpace(*start))
            ++start;
        return std::string_view(start, static_cast<std::size_t>(end_ - start));
    }

    std::string line() const { return std::string(begin_, size()); }

    // The line as an error shows it: NUL bytes as "\\0".
    std::string shown() const
    {
        std::string text;
        for (const char* c = begin_; c < end_; ++c) {
            if (*c == '\0')
                text += "\\0";
            else
                text += *c;
        }
        return text;
    }

    // True once the record has ended.
    bool takeLine()
    {
        ++counter_;
        if (!applyLineRules())
            return false;
        const char tag = begin_[0];
        if (RecordFields::isField(tag)) {
            storeSingle(tag);
            return false;
        }
        switch (tag) {
        case 'R':
            addMade(requiresAt);
            return false;
        case 'C':
            addMade(conflictsAt);
            return false;
        case 'O':
            addMade(obsoletesAt);
            return false;
        case 'P':
            readProvide();
            return false;
        case 'X':
            handOver();
            return true;
        default:
            LogRecord(0) << "Warning: unknow tag in cache, whole line is: " << line() << "'" << std::endl;
            return false;
        }
    }

    void storeSingle(char tag)
    {
        if (package_) {
            LogRecord(1) << "Invalid cache format: multi-occured fields mixed with single-occured fields"
                         << std::endl;
            LogRecord(2) << "Error in Package::createFromCache: input line  " << counter_ << ':' << line()
                         << std::endl;
            throw readError("err_cache_mixed");
        }
        std::string& stored = kept_.fields[tag];
        if (!stored.empty()) {
            LogRecord(1) << "Invalid cache format: tag '" << tag << "' occured twice," << " second in '" << line()
                         << "'";
            throw readError("err_cache_multitag");
        }
        const std::string_view text = valueOf();
        stored.assign(text.data(), text.size());
    }

    // A requirement, conflict or obsolete made as the package's adders make
    // them: empty texts, and rpmlib requirements, are dropped.
    void addMade(List list)
    {
        Package* package = made();
        // Made from the line in place: the text is not copied first.
        const std::string_view text = valueOf();
        if (text.empty() || (list == requiresAt && Dependency::isRpmlibName(text)))
            return;
        add(list, package->makeDependency(text));
    }

    // Takes ownership of `dependency`. Refuses it when its version would print
    // as a text that reads back otherwise.
    void add(List list, Dependency* dependency)
    {
        DependencyPtr owned(dependency);
        kept_.lists[list].push_back(dependency);
        owned.release();
        const std::uint32_t expression = dependency->getExpression();
        if (expression && ExpressionPool::versionOf(expression) && !readsBack(expression))
            throw readError("err_cache_badvers");
    }

    bool readsBack(std::uint32_t expression)
    {
        std::vector<std::uint8_t>& known = kept_.readsBack;
        if (expression >= known.size())
            known.resize(std::max<std::size_t>(2 * known.size(), expression + 1), 0);
        if (!known[expression])
            known[expression] = versionReadsBack(*ExpressionPool::versionOf(expression)) ? 1 : 2;
        return known[expression] == 1;
    }

    void handOver()
    {
        Package* package = made();
        std::vector<Dependency*>* lists = kept_.lists;
        package->adoptDependencies(view(lists[requiresAt]), view(lists[providesAt]), view(lists[conflictsAt]),
                                   view(lists[obsoletesAt]));
        for (std::vector<Dependency*>& list : kept_.lists)
            list.clear();
    }

    static DependencyArray view(const std::vector<Dependency*>& list)
    {
        return DependencyArray{list.data(), static_cast<std::uint32_t>(list.size())};
    }

    Package* made()
    {
        if (!package_)
            package_.reset(packageFromFields(kept_.fields));
        return package_.get();
    }

    // A provide, and for a file the m and 5 lines in the first column after it.
    void readProvide()
    {
        Package* package = made();
        std::string& path = kept_.path;
        const std::string_view text = valueOf();
        path.assign(text.data(), text.size());
        if (path.empty())
            throw readError("err_cache_provname");
        std::string& mode = kept_.mode;
        std::string& digest = kept_.digest;
        mode.clear();
        digest.clear();
        for (;;) {
            const int next = std::getc(stream_);
            if (next == EOF)
                throw readError("err_cache_descend");
            std::ungetc(next, stream_);
            if (next != '5' && next != 'm')
                break;
            nextLine();
            ++counter_;
            applyLineRules();
            const std::string_view field = valueOf();
            (begin_[0] == '5' ? digest : mode).assign(field.data(), field.size());
        }
        if (mode.empty() && digest.empty()) {
            add(providesAt, new DependencyLogical(path, package));
            return;
        }
        const int fileMode =
            mode.empty() ? 0 : static_cast<int>(recordNumber(mode, std::numeric_limits<int>::max()));
        add(providesAt, new DependencyFile(path, fileMode, digest, package));
    }

    FILE* stream_;
    StreamLockHold hold_;
    Scratch& kept_;
    int& counter_;
    char* begin_ = nullptr;
    char* end_ = nullptr;
    std::unique_ptr<Package> package_;
};

} // namespace

Package* Package::createFromCache(FILE* stream, int& lineCounter)
{
    RecordReader reader(stream, lineCounter);
    return reader.read();
}
