#include <cstring>
#include <string_view>

#include "common/error.h"
#include "common/string_pool.h"
#include "common/text_table.h"
#include "packages/dependency_logical.h"
#include "packages/expression_pool.h"
#include "packages/version_pool.h"

// The text is read from its end: version, operator, name. Position 0 is never
// a separating blank, so a name always keeps its first character. An operator
// glued to the name ("foo>= 1.0", "foo>=1.0") is read as the relation it
// plainly means rather than as a name cut to its first character. A text
// without blanks whose glued reading gives no usable version ("foo=", "foo<")
// stays a bare name, the plain reading of a text without blanks: one odd
// capability must not fail the whole package that states it.

namespace {

bool isOperator(char c)
{
    return c == '<' || c == '=' || c == '>';
}

DependencyLogical::relation_t relationOf(const char* op, std::size_t length)
{
    if (length == 1) {
        if (op[0] == '>')
            return DependencyLogical::REL_GT;
        if (op[0] == '<')
            return DependencyLogical::REL_LT;
        return DependencyLogical::REL_EQ;
    }
    // Longer operators are judged by their first character.
    if (op[0] == '<')
        return DependencyLogical::REL_LE;
    if (op[0] == '>')
        return DependencyLogical::REL_GE;
    return DependencyLogical::REL_EQ;
}

// Start of the run of operator characters that ends at `last`, never position 0.
std::size_t operatorStart(const char* text, std::size_t last)
{
    std::size_t start = last;
    while (start > 1 && isOperator(text[start - 1]))
        --start;
    return start;
}

struct Parts {
    std::size_t nameLength;
    std::size_t opStart;
    std::size_t opLength;
    std::size_t versionStart;
    bool glued;
};

// The parts of a text without any separating blank: name, operator, version
// all glued together. False when there is no operator after position 0.
// Operator characters inside parentheses belong to the name, as in the
// capabilities "font(:lang=en)" that font packages provide.
bool splitGlued(const char* text, std::size_t length, Parts& parts)
{
    int depth = text[0] == '(' ? 1 : 0;
    std::size_t op = 1;
    for (; op < length; ++op) {
        if (text[op] == '(')
            ++depth;
        else if (text[op] == ')' && depth > 0)
            --depth;
        else if (depth == 0 && isOperator(text[op]))
            break;
    }
    if (op >= length)
        return false;
    std::size_t end = op;
    while (end < length && isOperator(text[end]))
        ++end;
    parts.nameLength = op;
    parts.opStart = op;
    parts.opLength = end - op;
    parts.versionStart = end;
    parts.glued = true;
    return true;
}

bool split(const char* text, std::size_t length, Parts& parts)
{
    std::size_t lastBlank = length;
    for (std::size_t i = length; i-- > 1;) {
        if (text[i] == ' ') {
            lastBlank = i;
            break;
        }
    }
    if (lastBlank == length)
        return splitGlued(text, length, parts);
    parts.versionStart = lastBlank + 1;
    parts.glued = false;

    std::size_t opLast = lastBlank - 1;
    while (opLast > 0 && text[opLast] == ' ')
        --opLast;
    if (opLast == 0 || !isOperator(text[opLast]))
        return false;

    std::size_t blank = 0;
    for (std::size_t i = opLast; i-- > 1;) {
        if (text[i] == ' ') {
            blank = i;
            break;
        }
    }
    if (blank == 0) {
        // Glued to the name: the operator is the run of operator characters.
        parts.opStart = operatorStart(text, opLast);
        parts.opLength = opLast - parts.opStart + 1;
        parts.nameLength = parts.opStart;
        return true;
    }
    parts.opStart = blank + 1;
    parts.opLength = opLast - blank;
    std::size_t nameLast = blank - 1;
    while (nameLast > 0 && text[nameLast] == ' ')
        --nameLast;
    parts.nameLength = nameLast + 1;
    return true;
}

} // namespace

void DependencyLogical::parse(std::string_view whole)
{
    // A NUL inside ends the text, as it would a C string.
    const char* text = whole.data();
    const void* nul = whole.empty() ? nullptr : std::memchr(text, '\0', whole.size());
    const std::size_t length = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - text) : whole.size();
    if (length == 0) {
        setBareName(std::string_view());
        return;
    }
    Parts parts;
    if (!split(text, length, parts)) {
        setBareName(std::string_view(text, length));
        return;
    }
    // The lookups wait on memory. The expression's hash is made of the texts'
    // hashes, so its slot is fetched together with the version's and the
    // name's, instead of once both are found.
    const std::string_view versionText(text + parts.versionStart, length - parts.versionStart);
    const std::string_view nameText(text, parts.nameLength);
    const std::uint32_t versionHash = TextTable::hash(versionText);
    const std::uint32_t nameHash = TextTable::hash(nameText);
    const relation_t relation = relationOf(text + parts.opStart, parts.opLength);
    const std::uint32_t expressionHash = ExpressionPool::hashOf(nameHash, relation, versionHash);
    VersionPool::prefetch(versionHash);
    StringPool::prefetch(nameHash);
    ExpressionPool::prefetchSlot(expressionHash);
    std::uint32_t parsed = 0;
    try {
        parsed = VersionPool::handle(versionText, versionHash);
    } catch (const error&) {
        if (!parts.glued)
            throw;
        setBareName(std::string_view(text, length));
        return;
    }
    const std::uint32_t name = StringPool::handle(nameText, nameHash);
    setExpression(ExpressionPool::idOf(name, relation, parsed, expressionHash));
}

void DependencyLogical::setBareName(std::string_view text)
{
    // parse has cut the text at any NUL already.
    const std::uint32_t hash = TextTable::hash(text);
    const std::uint32_t expressionHash = ExpressionPool::hashOf(hash, REL_NONE, 0);
    // Fetched while the name is looked up.
    ExpressionPool::prefetchSlot(expressionHash);
    setExpression(ExpressionPool::idOf(StringPool::handle(text, hash), REL_NONE, 0, expressionHash));
}
