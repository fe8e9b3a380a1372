#include "packages/dependency_logical.h"

#include "common/checked_pointer.h"
#include "common/error.h"
#include "common/log.h"
#include "common/string_pool.h"
#include "packages/package.h"
#include "packages/version.h"

namespace {

const char* emptyName()
{
    static const char* const empty = StringPool::intern("");
    return empty;
}

} // namespace

DependencyLogical::DependencyLogical(const std::string& text, Package* owner)
    : Dependency(owner), relation(REL_NONE), ownsVersion(false), version(nullptr), name(emptyName())
{
    if (text.empty()) {
        LogRecord(0) << "Error: empty data for dependency of package " << static_cast<const void*>(owner);
        if (owner)
            LogRecord(0) << " " << *owner;
        LogRecord(0) << "\n";
        throw internalError("DependencyLogical", 27);
    }
    parse(text.c_str());
}

DependencyLogical::DependencyLogical(const DependencyLogical& other)
    : Dependency(other.getOwner()),
      relation(other.relation),
      ownsVersion(other.version != nullptr),
      version(other.version ? new Version(*other.version) : nullptr),
      name(other.name)
{
}

DependencyLogical::~DependencyLogical()
{
    if (ownsVersion)
        delete version;
}

void DependencyLogical::setVersion(const Version* replacement)
{
    if (ownsVersion)
        delete version;
    ownsVersion = false;
    version = replacement;
}

const Version& DependencyLogical::getVersion() const
{
    return *checked_pointer<const Version>(version);
}

const char* DependencyLogical::relationText(relation_t relation)
{
    switch (relation) {
    case REL_EQ: return " = ";
    case REL_LT: return " < ";
    case REL_LE: return " <= ";
    case REL_GE: return " >= ";
    case REL_GT: return " > ";
    default: throw internalError("DependencyLogical", 285);
    }
}

std::string DependencyLogical::getName() const
{
    return name;
}

std::uint64_t DependencyLogical::hash() const
{
    const std::uint64_t a = reinterpret_cast<std::uintptr_t>(name);
    return ((a << 21) | (a >> 11)) * 5;
}

bool DependencyLogical::sameName(const Dependency* other) const
{
    const DependencyLogical* logical = dynamic_cast<const DependencyLogical*>(other);
    return logical && logical->name == name;
}

bool DependencyLogical::equals(const Dependency* other) const
{
    const DependencyLogical* logical = dynamic_cast<const DependencyLogical*>(other);
    if (!logical || logical->name != name || logical->relation != relation)
        return false;
    if (version == logical->version)
        return true;
    if (!version || !logical->version)
        return false;
    return *version == *logical->version;
}

Dependency* DependencyLogical::clone() const
{
    return new DependencyLogical(*this);
}

void DependencyLogical::print(std::ostream& out) const
{
    out << name;
    if (version)
        out << relationText(getRelation()) << *version;
}
