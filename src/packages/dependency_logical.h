#ifndef BRIM_PACKAGES_DEPENDENCY_LOGICAL_H
#define BRIM_PACKAGES_DEPENDENCY_LOGICAL_H

#include <cstdint>
#include <string>
#include <string_view>

#include "packages/dependency.h"
#include "packages/expression_pool.h"

class Version;

// A named capability with an optional relation and version: "name" or
// "name <relation> version". Two versioned expressions of one name match when
// their version ranges overlap; versions are always plain `Version` objects, so
// Debian packages' capabilities are ordered the RPM way too. The object holds
// only the id of its expression in the `ExpressionPool` (expression_pool.h):
// name, relation and version are shared by every capability that states the
// same expression, and the version is the one immutable object of the
// `VersionPool` (version_pool.h) for its text. All of them outlive the object;
// a clone shares them too.
class DependencyLogical : public Dependency {
public:
    enum relation_t { REL_NONE = 0, REL_EQ = 1, REL_LT = 2, REL_LE = 3, REL_GE = 4, REL_GT = 5 };

    // An empty text is logged and raises the internal error. A NUL inside
    // ends the text.
    DependencyLogical(std::string_view text, Package* owner);
    ~DependencyLogical() = default;

    // `dependency` when it is a capability, else null (also for null).
    static const DependencyLogical* cast(const Dependency* dependency)
    {
        return dependency && !dependency->isFile() ? static_cast<const DependencyLogical*>(dependency) : nullptr;
    }
    static DependencyLogical* cast(Dependency* dependency)
    {
        return dependency && !dependency->isFile() ? static_cast<DependencyLogical*>(dependency) : nullptr;
    }

    std::string getName() const;
    bool matches(const Dependency* other) const;
    std::uint64_t hash() const;
    bool sameName(const Dependency* other) const;
    bool equals(const Dependency* other) const;
    Dependency* clone() const;
    void print(std::ostream& out) const;

    // Sets name, relation and version from the text. A version that does not
    // parse raises its error and leaves the expression as it was; a text
    // without blanks then becomes a bare name instead.
    void parse(std::string_view text);

    // " = ", " < ", " <= ", " >= ", " > "; REL_NONE raises the internal error.
    static const char* relationText(relation_t relation);

    // The interned name.
    const char* getNameText() const { return ExpressionPool::nameOf(getExpression()); }
    relation_t getRelation() const { return static_cast<relation_t>(ExpressionPool::relationOf(getExpression())); }
    bool hasVersion() const { return ExpressionPool::versionOf(getExpression()) != nullptr; }
    // Raises the null-pointer error for a bare name.
    const Version& getVersion() const;

private:
    DependencyLogical(const DependencyLogical& other);

    // `text` holds no NUL.
    void setBareName(std::string_view text);
};

#endif
