#ifndef BRIM_PACKAGES_VERSION_H
#define BRIM_PACKAGES_VERSION_H

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "packages/pooled_text.h"

// A version value [epoch:]version[-release] ordered the RPM way: epoch, then
// version text, then release text, each text segment by segment (digit runs as
// numbers, letter runs as words, every other byte only separates).
//
// Comparisons are read by sign only: negative older, 0 same, positive newer.
// The comparison operators call `compare` of their left operand, so the class
// of the left operand picks the ordering.
//
// `compareText` is not a strict weak order (see version_order.h): never hand
// `compare` or the operators to std::sort or an ordered container; use
// `VersionLess` instead.
//
// There is one Version per package and per pooled expression version, hundreds
// of thousands in a large universe, so the object is kept small (40 bytes): its
// texts are pooled (PooledText), a copy copies two pointers, and equal texts
// compare at once by address. Pooled texts live as long as the process, so
// making versions from ever new texts keeps every one of them: fine for the
// packages of a run, whose texts are mostly shared and needed to its end.
// Making, parsing or assigning a version interns its texts, which takes no
// lock: one thread at a time, as for the pools. Reading and comparing
// versions that no thread changes is safe from any thread.
class Version {
public:
    // Parses the text; an empty text raises `err_empty_version`.
    explicit Version(const std::string& text);
    // Copies the four fields (the texts by pointer); the copy is always a
    // plain Version.
    Version(const Version& other);
    Version& operator=(const Version& other);
    virtual ~Version();

    // Version objects of every kind come from the SlotPool (slot_pool.h; no
    // lock: one thread at a time, as for StringPool).
    static void* operator new(std::size_t size);
    static void operator delete(void* object, std::size_t size) noexcept;

    // Reads a whole [epoch:]version[-release] text. Returns 0, or -1 when the
    // text ends in '-' (the release is then kept). Null or empty text raises
    // `err_empty_version`.
    int parse(const char* text);
    // Reads the [epoch:]version part; always 0. Null or empty text raises
    // `err_empty_version`.
    int parseVersion(const char* text);
    // Sets the release; -1 and no change for a null or empty text.
    int setRelease(const char* text);

    virtual int compareEpoch(const Version& other) const;
    virtual int compareVersion(const Version& other) const;
    virtual int compareRelease(const Version& other) const;
    virtual int compare(const Version& other) const;
    // The segment comparison of two texts; uses no field of the object.
    virtual int compareText(const char* a, const char* b) const;

    bool operator==(const Version& other) const;
    bool operator<(const Version& other) const;
    bool operator>(const Version& other) const;

    // The epoch and ':' when there is one, then the version text or
    // "no_versioning_data" when it is empty.
    std::string getVersionString() const;
    // getVersionString, then '-' and the release when there is one.
    std::string toString() const;

    std::uint64_t epoch;  // meaningful only when hasEpoch is set
    bool hasEpoch;        // an absent epoch orders below every present one

protected:
    // Room for what a subclass derives from the fields (DebVersion keeps its
    // Debian reading there). It fills the padding after hasEpoch, so it costs
    // no memory; Version itself neither reads nor copies it.
    std::uint8_t derived_[7] = {};

public:
    PooledText version;
    PooledText release;  // empty when the text had none

protected:
    // Called after parse, parseVersion, setRelease and assignment changed the
    // fields, so that a subclass can keep what it derives from them. Not called
    // while the Version part of an object is being built, nor when a caller
    // assigns the public fields directly.
    virtual void fieldsChanged();

private:
    int readWhole(const char* text);
    int readVersion(std::string_view text);
    int readRelease(const char* text);
};

std::ostream& operator<<(std::ostream& out, const Version& v);

#endif
