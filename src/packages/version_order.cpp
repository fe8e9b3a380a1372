#include "packages/version_order.h"

#include "packages/deb_version.h"
#include "packages/version.h"
#include "packages/version_text.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// What a text offers next, in ascending order: its end, trailing separators,
// a word, a number.
enum Kind { End, SeparatorTail, Word, Number };

struct Item {
    Kind kind;
    const char* begin;
    const char* end;
};

Item next(const char*& p)
{
    const char* start = p;
    while (*p && !isDigit(*p) && !isLetter(*p))
        ++p;
    if (!*p)
        return Item{p == start ? End : SeparatorTail, p, p};
    const char* begin = p;
    Kind kind = isDigit(*p) ? Number : Word;
    if (kind == Number) {
        while (*begin == '0')
            ++begin;
        while (isDigit(*p))
            ++p;
    } else {
        while (isLetter(*p))
            ++p;
    }
    return Item{kind, begin, p};
}

int compareItems(const Item& a, const Item& b)
{
    if (a.kind != b.kind)
        return a.kind < b.kind ? -1 : 1;
    std::size_t aSize = a.end - a.begin;
    std::size_t bSize = b.end - b.begin;
    if (a.kind == Number && aSize != bSize)
        return aSize < bSize ? -1 : 1;
    for (std::size_t i = 0; i < aSize && i < bSize; ++i) {
        if (a.begin[i] != b.begin[i])
            return static_cast<unsigned char>(a.begin[i]) < static_cast<unsigned char>(b.begin[i]) ? -1 : 1;
    }
    if (aSize != bSize)
        return aSize < bSize ? -1 : 1;
    return 0;
}

int orderEpochs(const Version& a, const Version& b)
{
    if (a.hasEpoch != b.hasEpoch)
        return a.hasEpoch ? 1 : -1;
    if (!a.hasEpoch || a.epoch == b.epoch)
        return 0;
    return a.epoch < b.epoch ? -1 : 1;
}

// Unreadable below readable, all unreadable equal.
int orderReadings(bool aReadable, const DebianVersionParts& pa, bool bReadable, const DebianVersionParts& pb)
{
    if (!aReadable || !bReadable)
        return aReadable == bReadable ? 0 : (aReadable ? 1 : -1);
    return compareDebianVersionParts(pa, pb);
}

int orderPrinted(const Version& a, const Version& b)
{
    VersionText ta(a);
    VersionText tb(b);
    DebianVersionParts pa;
    DebianVersionParts pb;
    bool aReadable = !readDebianVersionText(ta.c_str(), pa) && !isNoninformative(pa);
    bool bReadable = !readDebianVersionText(tb.c_str(), pb) && !isNoninformative(pb);
    return orderReadings(aReadable, pa, bReadable, pb);
}

int orderDebian(const DebVersion& a, const DebVersion& b)
{
    DebianVersionParts pa;
    DebianVersionParts pb;
    const char* reasonA;
    const char* reasonB;
    if (!a.keptReading(pa, reasonA) || !b.keptReading(pb, reasonB))
        return orderPrinted(a, b);
    return orderReadings(!reasonA && !isNoninformative(pa), pa, !reasonB && !isNoninformative(pb), pb);
}

} // namespace

int orderText(const char* a, const char* b)
{
    for (;;) {
        Item ia = next(a);
        Item ib = next(b);
        int rc = compareItems(ia, ib);
        if (rc != 0 || ia.kind == End || ia.kind == SeparatorTail)
            return rc;
    }
}

int orderVersions(const Version& a, const Version& b)
{
    const DebVersion* debA = asDebVersion(a);
    const DebVersion* debB = debA ? asDebVersion(b) : nullptr;
    if (debA && debB)
        return orderDebian(*debA, *debB);
    // Pooled texts: equal pointers are equal texts, which order as 0.
    int rc = orderEpochs(a, b);
    if (rc == 0 && a.version != b.version)
        rc = orderText(a.version.c_str(), b.version.c_str());
    if (rc == 0 && a.release != b.release)
        rc = orderText(a.release.c_str(), b.release.c_str());
    return rc;
}
