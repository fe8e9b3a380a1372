#ifndef BRIM_PACKAGES_RPM_TAG_DATA_H
#define BRIM_PACKAGES_RPM_TAG_DATA_H

#include <cstdint>
#include <string>

#include <rpm/header.h>
#include <rpm/rpmtd.h>

// The value of one header tag in its own librpm container, released on every
// way out. A tag the header lacks gives an empty container (count 0).
//
// Values that cannot be had raise an internal `error`: "can't get header" for
// the single values and the numbers of a list, "can't get uint32 header" for the
// texts of a list.
class RpmTagData {
public:
    RpmTagData(Header header, rpmTagVal tag);
    ~RpmTagData();

    unsigned count() const;
    bool present() const { return count() != 0; }

    // The single value (entry 0). Texts come back whole, however long.
    std::string text() const;
    std::uint32_t uint32() const;

    // Entry `index` of a list.
    std::string textAt(unsigned index) const;
    std::uint32_t uint32At(unsigned index) const;
    std::uint16_t uint16At(unsigned index) const;

private:
    RpmTagData(const RpmTagData&) = delete;
    RpmTagData& operator=(const RpmTagData&) = delete;

    bool select(unsigned index) const;

    rpmtd td;
};

#endif
