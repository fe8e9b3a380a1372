#ifndef BRIM_COMMON_POOL_LINK_H
#define BRIM_COMMON_POOL_LINK_H

#include <cstdint>

// A pointer from one object to another kept in 32 bits, for the links a
// package universe holds by the hundred thousand (an expression's owner, the
// entries of a package's lists). Objects of the `SlotPool` lie at most a few
// gigabytes apart, so the link is the distance in 8-byte steps, shifted left
// by one. A target farther away, or not 8-aligned (an object on the stack or
// made outside the pool), is listed in a table that only grows; the link then
// keeps its place there, shifted left by one, with the lowest bit set.
//
// The table is listed once per address and never taken out of (an address may
// come back as another object's), in chunks that never move, so following a
// link takes no lock. Making a far link takes none either: one thread at a
// time makes links, as with the pool. Links are relative to the object that
// holds them: that object must not move.
namespace PoolLink {

// The far link of `to`, listing it on first sight; raises std::bad_alloc when
// it does not fit in the table (four million targets).
std::int32_t makeFar(const void* to);

// The target of a far link.
void* far(std::int32_t link);

// The link from `from` to `to` (not null); raises as makeFar.
inline std::int32_t make(const void* from, const void* to)
{
    const std::intptr_t bytes = reinterpret_cast<std::intptr_t>(to) - reinterpret_cast<std::intptr_t>(from);
    // Within 30 bits of 8-byte steps either way, the distance fits.
    const std::intptr_t reach = std::intptr_t(1) << 30;
    if (bytes % 8 == 0 && bytes / 8 < reach && bytes / 8 >= -reach)
        return static_cast<std::int32_t>((bytes / 8) * 2);
    return makeFar(to);
}

// The target that make(from, to) gave `link` for.
inline void* follow(const void* from, std::int32_t link)
{
    if (link & 1)
        return far(link);
    const std::intptr_t bytes = static_cast<std::intptr_t>(link / 2) * 8;
    return reinterpret_cast<void*>(reinterpret_cast<std::intptr_t>(from) + bytes);
}

} // namespace PoolLink

#endif
