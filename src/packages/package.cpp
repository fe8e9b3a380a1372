#include "packages/package.h"

#include <cstring>

#include "common/checked_pointer.h"
#include "common/conversions.h"
#include "common/error.h"
#include "common/messages.h"
#include "common/slot_pool.h"
#include "common/string_pool.h"

namespace {

Dependency* entry(const std::vector<Dependency*>& list, unsigned index)
{
    return index < list.size() ? list[index] : nullptr;
}

void deleteAll(std::vector<Dependency*>& list)
{
    for (Dependency* dependency : list)
        delete dependency;
    list.clear();
}

} // namespace

Package::Predicate::~Predicate() {}

bool Package::Predicate::operator()(const Package*) const
{
    return true;
}

Package::Package(const std::string& name_, const std::string& versionText) : Package(name_, static_cast<Version*>(nullptr))
{
    version = new Version(versionText);
}

Package::Package(const std::string& name_, Version* version_)
    : name(StringPool::intern(name_.c_str())),
      version(version_),
      type('n'),
      arch(StringPool::intern("")),
      buildTime(0),
      installTime(0),
      size(0),
      source(nullptr),
      selfProvide(nullptr)
{
}

Package::~Package()
{
    delete version;
    deleteAll(requires);
    deleteAll(provides);
    deleteAll(conflicts);
    deleteAll(obsoletes);
    delete selfProvide;
}

void* Package::operator new(std::size_t size)
{
    return SlotPool::allocate(size);
}

void Package::operator delete(void* object, std::size_t size) noexcept
{
    SlotPool::release(object, size);
}

Version& Package::getVersion() const
{
    return *checked_pointer<Version>(version);
}

void Package::replaceVersion(Version* version_)
{
    if (version_ == version)
        return;
    delete version;
    version = version_;
}

bool Package::hasProvideMatching(const Dependency* dependency) const
{
    for (const Dependency* provide : provides)
        if (dependency->matches(provide))
            return true;
    return false;
}

void Package::readInfo()
{
    error e(0, error::r_none, error::s_stable, error::su_need);
    e << Messages::getMessage("err_basepkg_noread");
    throw e;
}

Dependency* Package::makeDependency(const std::string& text)
{
    if (!text.empty() && text[0] == '/')
        return new DependencyFile(text, 0, std::string(), this);
    return new DependencyLogical(text, this);
}

const std::string& Package::getFileName() const
{
    if (fileName.empty()) {
        if (version)
            fileName = std::string(name) + "-" + version->getVersionString();
        else
            fileName = std::string(name) + "-(no version)";
    }
    return fileName;
}

Dependency* Package::getRequire(unsigned index) const
{
    return entry(requires, index);
}

Dependency* Package::getProvide(unsigned index) const
{
    return entry(provides, index);
}

Dependency* Package::getConflict(unsigned index) const
{
    return entry(conflicts, index);
}

Dependency* Package::getObsolete(unsigned index) const
{
    return entry(obsoletes, index);
}

void Package::setFileName(const std::string& fileName_)
{
    fileName = fileName_;
}

void Package::setArch(const std::string& arch_)
{
    arch = StringPool::intern(arch_.empty() ? "noarch" : arch_.c_str());
}

void Package::setType(type_t type_)
{
    type = type_;
}

void Package::setBuildTime(std::uint64_t buildTime_)
{
    buildTime = buildTime_;
}

void Package::setBuildTime(const char* text)
{
    buildTime = static_cast<std::uint64_t>(stringToInt(text));
}

void Package::setSize(const std::string& text)
{
    size = stringToInt(text);
}

void Package::setMD5(const std::string& text)
{
    md5.parse(text.c_str());
}

void Package::setSource(Source* source_)
{
    source = source_;
}

void Package::addTo(std::vector<Dependency*>& list, const std::string& text)
{
    if (text.empty())
        return;
    list.push_back(makeDependency(text));
}

void Package::addRequire(const std::string& text)
{
    if (Dependency::isRpmlibName(text.c_str()))
        return;
    addTo(requires, text);
}

void Package::addProvide(const std::string& text)
{
    addTo(provides, text);
}

void Package::addProvide(Dependency* dependency)
{
    provides.push_back(dependency);
}

void Package::addConflict(const std::string& text)
{
    addTo(conflicts, text);
}

void Package::addObsolete(const std::string& text)
{
    addTo(obsoletes, text);
}

void Package::removeRequire(unsigned index)
{
    if (index < requires.size())
        requires.erase(requires.begin() + index);
}

Dependency* Package::getSelfProvide() const
{
    if (!selfProvide) {
        const std::string text = std::string(name) + " = " + getVersion().toString();
        // Made on first request; the package owns it like its lists' entries.
        selfProvide = const_cast<Package*>(this)->makeDependency(text);
    }
    return selfProvide;
}

bool Package::isKernel() const
{
    const DependencyLogical kernel("kernel", nullptr);
    return kernel.isResolvedBy(this);
}

bool Package::requiresPackage(const Package* other) const
{
    for (const Dependency* require : requires) {
        for (unsigned j = 0;; ++j) {
            const Dependency* resolver = require->getResolver(j);
            if (!resolver)
                break;
            if (resolver->getOwner() == other)
                return true;
        }
    }
    return false;
}

std::ostream& operator<<(std::ostream& out, const Package& package)
{
    out << package.getName();
    if (package.hasVersion())
        out << "-" << package.getVersion().toString();
    if (*package.getArch())
        out << "." << package.getArch();
    return out;
}
