#include "sources/source_orvane.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <memory>

#include "catalogue/build.h"
#include "catalogue/build_inf_file.h"
#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/path_text.h"
#include "common/secret_mask.h"
#include "packages/rpm_package.h"
#include "packages/script_package.h"
#include "resolver/repository.h"
#include "system/gzip_reader.h"

namespace {

// A stdio stream over the decompressed headers file, for the record reader,
// which reads FILE*. The reader's error cannot cross stdio: it is kept here
// and raised again by raiseDamage(), so a damaged file gives its own error
// rather than whatever the record reader makes of a cut-off stream.
class HeadersStream {
public:
    explicit HeadersStream(const std::string& path) : reader_(path)
    {
        cookie_io_functions_t functions = {readPiece, nullptr, nullptr, nullptr};
        stream_ = fopencookie(this, "r", functions);
        if (!stream_)
            throw fileReadError(FileStep::open, path, errno);
    }
    ~HeadersStream() { std::fclose(stream_); }

    FILE* get() const { return stream_; }

    void raiseDamage() const
    {
        if (damage_)
            std::rethrow_exception(damage_);
    }

private:
    HeadersStream(const HeadersStream&) = delete;
    HeadersStream& operator=(const HeadersStream&) = delete;

    static ssize_t readPiece(void* cookie, char* buffer, std::size_t size)
    {
        HeadersStream* self = static_cast<HeadersStream*>(cookie);
        if (self->damage_)
            return -1;
        try {
            return static_cast<ssize_t>(self->reader_.read(buffer, size));
        } catch (...) {
            self->damage_ = std::current_exception();
            return -1;
        }
    }

    GzipReader reader_;
    FILE* stream_;
    std::exception_ptr damage_;
};

// The fetcher's answer, which must name a file.
std::string fetched(const std::string& local, const std::string& name)
{
    if (local.empty())
        throw error(errkind::unavailable) << formatMessage("err_misfile", name);
    return local;
}

std::string withoutFinalNewline(std::string text)
{
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

} // namespace

SourceOrvane::SourceOrvane(Repository* owner, const FileFetcher& fetcher_, boost::shared_ptr<Build> build_,
                           Package::type_t kind_)
    : BuildTreeSource(owner), fetcher(fetcher_), build(build_), kind(kind_)
{
    if (!build || !build->_inf)
        throw internalError("SourceOrvane", __LINE__);
    const BuildInfFile& descriptor = *build->_inf;
    const std::string* dir = nullptr;
    switch (kind) {
    case 'b':
        dir = &descriptor._build_dir;
        headersFile = descriptor._headers_file;
        break;
    case 'u':
        dir = &descriptor._updates_dir;
        headersFile = descriptor._updates_headers_file;
        break;
    case 't':
        dir = &descriptor._thirdparty_dir;
        headersFile = descriptor._thirdparty_headers_file;
        break;
    default:
        throw internalError("SourceOrvane", __LINE__);
    }
    // The source manager makes 'u' and 't' sources only for named sections,
    // and every descriptor names its build directory.
    if (dir->empty())
        throw internalError("SourceOrvane", __LINE__);
    fetcher.setSubdirsOffset(inDescriptorDir(*dir));
    name = descriptor._release_id;
    LogRecord(2) << "Use package source " << maskUrlCredentials(location()) << std::endl;
}

SourceOrvane::~SourceOrvane() {}

std::string SourceOrvane::inDescriptorDir(const std::string& dir) const
{
    // A descriptor at the root of the tree gives "dir", not "/dir": the fetch
    // layer refuses absolute names, and both address the same directory.
    const std::string descriptorDir = getDirName(build->_inf->_display_name);
    return descriptorDir.empty() ? dir : descriptorDir + "/" + dir;
}

std::string SourceOrvane::location() const
{
    return fetcher.sourceUrls.front() + fetcher.subdirsOffset;
}

void SourceOrvane::print(std::ostream& out) const
{
    out << "OrvaneSource_" << static_cast<char>(kind) << "_" << name;
}

void SourceOrvane::loadFull()
{
    LogRecord(2) << "Get full packages info from headers." << std::endl;
    if (headersFile.empty())
        return;
    const std::string local = fetched(fetcher.getFile(headersFile, std::string(), FileKind::packageList), headersFile);

    HeadersStream headers(local);
    FILE* stream = headers.get();
    int lineCounter = 0;
    for (;;) {
        const int c = std::getc(stream);
        if (c == EOF)
            break;
        if (std::isspace(c))
            continue;
        std::ungetc(c, stream);
        try {
            std::unique_ptr<Package> package(Package::createFromCache(stream, lineCounter));
            package->setType(kind);
            if (getOwner()->addPackage(package.get(), this))
                package.release();
        } catch (const error& e) {
            headers.raiseDamage();
            LogRecord(0) << "Error: Unable to process " << local << ": " << withoutFinalNewline(e.getText())
                         << std::endl;
            throw error(errkind::broken_data) << Messages::getMessage("err_prodpkg_read");
        }
    }
    // The end of the stream may be where the damage was met.
    headers.raiseDamage();
}

void SourceOrvane::downloadPackage(Package* package)
{
    if (!package)
        return;
    if (!dynamic_cast<RPMPackage*>(package) && !dynamic_cast<StdPackage*>(package))
        return;
    // A size of 0 is fetched and checked too: the record may simply lack it;
    // a size given is the most the download may bring.
    LogRecord(3) << "Download" << std::endl;
    const std::string file = package->getFileName();
    const std::string local = fetcher.getFile(file, package->getMD5().toHex(), FileKind::package, package->getSize());
    package->setFileName(fetched(local, file));
}
