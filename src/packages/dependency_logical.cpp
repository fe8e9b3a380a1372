#include "packages/dependency_logical.h"

#include "common/checked_pointer.h"
#include "common/error.h"
#include "common/log.h"
#include "common/string_pool.h"
#include "packages/expression_pool.h"
#include "packages/package.h"
#include "packages/version.h"

DependencyLogical::DependencyLogical(std::string_view text, Package* owner) : Dependency(owner)
{
    if (text.empty()) {
        LogRecord(0) << "Error: empty data for dependency of package " << static_cast<const void*>(owner);
        if (owner)
            LogRecord(0) << " " << *owner;
        LogRecord(0) << "\n";
        throw internalError("DependencyLogical", 27);
    }
    parse(text);
}

DependencyLogical::DependencyLogical(const DependencyLogical& other) : Dependency(other.getOwner())
{
    setExpression(other.getExpression());
}

const Version& DependencyLogical::getVersion() const
{
    return *checked_pointer<const Version>(ExpressionPool::versionOf(getExpression()));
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
    return getNameText();
}

std::uint64_t DependencyLogical::hash() const
{
    const std::uint64_t a = reinterpret_cast<std::uintptr_t>(getNameText());
    return ((a << 21) | (a >> 11)) * 5;
}

bool DependencyLogical::matches(const Dependency* other) const
{
    return other && ExpressionPool::matches(getExpression(), other->getExpression());
}

bool DependencyLogical::sameName(const Dependency* other) const
{
    return other && other->getExpression() && ExpressionPool::nameOf(other->getExpression()) == getNameText();
}

bool DependencyLogical::equals(const Dependency* other) const
{
    if (!other || !other->getExpression())
        return false;
    const std::uint32_t theirs = other->getExpression();
    if (theirs == getExpression())
        return true;
    if (ExpressionPool::nameOf(theirs) != getNameText() || ExpressionPool::relationOf(theirs) != getRelation())
        return false;
    const Version* version = ExpressionPool::versionOf(getExpression());
    const Version* their = ExpressionPool::versionOf(theirs);
    if (!version || !their)
        return false;
    return *version == *their;
}

Dependency* DependencyLogical::clone() const
{
    return new DependencyLogical(*this);
}

void DependencyLogical::print(std::ostream& out) const
{
    out << getNameText();
    if (const Version* version = ExpressionPool::versionOf(getExpression()))
        out << relationText(getRelation()) << *version;
}
