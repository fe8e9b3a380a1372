#include "packages/rpm_tag_data.h"

#include <new>

#include "common/error.h"
#include "common/error_kinds.h"

namespace {

error cannotGet(const char* text)
{
    error e(errkind::inconsistent);
    e << text;
    return e;
}

const char* const noNumber = "can't get header";
const char* const noListText = "can't get uint32 header";

} // namespace

RpmTagData::RpmTagData(Header header, rpmTagVal tag) : td(rpmtdNew())
{
    if (!td)
        throw std::bad_alloc();
    // A missing tag leaves the container empty; that is no error here.
    headerGet(header, tag, td, HEADERGET_DEFAULT);
}

RpmTagData::~RpmTagData()
{
    rpmtdFree(td);
}

unsigned RpmTagData::count() const
{
    return rpmtdCount(td);
}

bool RpmTagData::select(unsigned index) const
{
    return index < count() && rpmtdSetIndex(td, static_cast<int>(index)) >= 0;
}

std::string RpmTagData::text() const
{
    const char* value = select(0) ? rpmtdGetString(td) : nullptr;
    if (!value)
        throw cannotGet(noNumber);
    return value;
}

std::uint32_t RpmTagData::uint32() const
{
    const std::uint32_t* value = select(0) ? rpmtdGetUint32(td) : nullptr;
    if (!value)
        throw cannotGet(noNumber);
    return *value;
}

std::string RpmTagData::textAt(unsigned index) const
{
    const char* value = select(index) ? rpmtdGetString(td) : nullptr;
    if (!value)
        throw cannotGet(noListText);
    return value;
}

std::uint32_t RpmTagData::uint32At(unsigned index) const
{
    const std::uint32_t* value = select(index) ? rpmtdGetUint32(td) : nullptr;
    if (!value)
        throw cannotGet(noNumber);
    return *value;
}

std::uint16_t RpmTagData::uint16At(unsigned index) const
{
    const std::uint16_t* value = select(index) ? rpmtdGetUint16(td) : nullptr;
    if (!value)
        throw cannotGet(noNumber);
    return *value;
}
