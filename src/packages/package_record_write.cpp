#include <cstdio>
#include <ostream>
#include <streambuf>
#include <string>

#include "common/log.h"
#include "packages/dependency_file.h"
#include "packages/dependency_list.h"
#include "packages/package.h"

namespace {

// A stream buffer that appends to a text, so that dependencies print
// themselves straight into the record.
class AppendBuffer : public std::streambuf {
public:
    explicit AppendBuffer(std::string& text) : text_(text) {}

protected:
    int_type overflow(int_type c) override
    {
        if (!traits_type::eq_int_type(c, traits_type::eof()))
            text_ += traits_type::to_char_type(c);
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override
    {
        text_.append(text, static_cast<std::size_t>(count));
        return count;
    }

private:
    std::string& text_;
};

// Appends "<tag>:<value>\n". Values are written whole, whatever their length.
// One per thread, kept from record to record: its text keeps its buffer and
// its stream is set up once.
class RecordText {
public:
    static RecordText& forThisThread()
    {
        thread_local RecordText kept;
        // A record with a huge line does not pin its buffer for good.
        if (kept.text_.capacity() > keptCapacity)
            std::string().swap(kept.text_);
        kept.text_.clear();
        return kept;
    }

    void field(char tag, std::string_view value)
    {
        text_ += tag;
        text_ += ':';
        text_ += value;
        text_ += '\n';
    }

    void dependencies(char tag, DependencyList list)
    {
        for (const Dependency* dependency : list) {
            text_ += tag;
            text_ += ':';
            dependency->print(printed_);
            text_ += '\n';
            const DependencyFile* file = tag == 'P' ? DependencyFile::cast(dependency) : nullptr;
            if (file) {
                field('m', std::to_string(file->getMode()));
                const std::string digest = file->getDigestText();
                const bool none = digest.size() == 32 && digest.find_first_not_of('0') == std::string::npos;
                field('5', none ? std::string() : digest);
            }
        }
    }

    const std::string& text() const { return text_; }

private:
    static const std::size_t keptCapacity = 1 << 20;

    std::string text_;
    AppendBuffer buffer_{text_};
    std::ostream printed_{&buffer_};
};

} // namespace

void Package::dump(FILE* stream, const char* fileName_) const
{
    if (!*getName() || !fileName) {
        LogRecord(0) << "Cant dump package if name or filename is empty(name=" << getName() << " filename=" << ownFileName()
                     << std::endl;
        return;
    }
    if (type == 'n') {
        LogRecord(0) << "skip dump package of no type\n";
        return;
    }
    const Version& v = getVersion();

    RecordText& record = RecordText::forThisThread();
    if (fileName_)
        record.field('F', fileName_);
    else
        record.field('F', ownFileName());
    record.field('N', getName());
    if (v.hasEpoch)
        record.field('E', std::to_string(v.epoch));
    record.field('V', v.version);
    record.field('L', v.release);
    record.field('A', getArch());
    record.field('f', std::to_string(installTime));
    record.field('s', std::to_string(size));
    record.field('B', std::to_string(buildTime));
    record.field('M', md5.toHex());
    record.dependencies('R', requireList());
    record.dependencies('P', provideList());
    record.dependencies('C', conflictList());
    record.dependencies('O', obsoleteList());
    record.field('X', std::string());

    std::fwrite(record.text().data(), 1, record.text().size(), stream);
    std::fflush(stream);
}
