#ifndef BRIM_PACKAGES_DEPENDENCY_FILE_H
#define BRIM_PACKAGES_DEPENDENCY_FILE_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/string_pool.h"
#include "packages/dependency.h"

// A file path a package provides or requires, with the file's mode and either
// its MD5 digest (regular files) or a text such as a link target (other kinds).
// Two file dependencies match when their paths are equal; mode and digest play
// no part.
//
// File lists make these in very large numbers, so they and their digests come
// from pools of large blocks that never return memory: deleting one releases
// nothing, and both live until the process ends. The pools take no lock.
class DependencyFile : public Dependency {
public:
    // A raw 16-byte MD5 digest; all zero means "no digest". Also the digest
    // type of `Package`, which holds one by value.
    struct md5rep_t {
        unsigned char bytes[16];

        md5rep_t();
        // From 32 hexadecimal digits (or 64, of which the first 32 count); an
        // empty text gives all zero. A bad length or a non-hex digit raises
        // `error`; bytes before the bad pair are already stored.
        void parse(const char* text);
        // 32 lower-case hexadecimal digits.
        std::string toHex() const;
        bool isZero() const;

        // One zero-filled record from the digest pool.
        static void* operator new(std::size_t size);
        // Releases nothing.
        static void operator delete(void* record);
    };

    DependencyFile(const std::string& path, int mode, const std::string& digestText, Package* owner);
    // The copy that clone makes: same owner and path, no resolvers, no digest,
    // an empty link target and the mode 12345, which marks a copy.
    DependencyFile(const DependencyFile& other);
    ~DependencyFile();

    // `dependency` when it is a file, else null (also for null).
    static const DependencyFile* cast(const Dependency* dependency)
    {
        return dependency && dependency->isFile() ? static_cast<const DependencyFile*>(dependency) : nullptr;
    }
    static DependencyFile* cast(Dependency* dependency)
    {
        return dependency && dependency->isFile() ? static_cast<DependencyFile*>(dependency) : nullptr;
    }

    std::string getName() const;
    bool matches(const Dependency* other) const;
    std::uint64_t hash() const;
    bool sameName(const Dependency* other) const;
    bool equals(const Dependency* other) const;
    Dependency* clone() const;
    void print(std::ostream& out) const;

    void setPath(const std::string& path);
    void setMode(int mode);
    // A digest for a regular file, a link target (or other text) otherwise; an
    // empty text changes nothing.
    void setDigest(const std::string& text);

    bool isDirectory() const;
    bool isRegularFile() const;
    // The digest in lower-case hex, else the link target (maybe empty).
    std::string getDigestText() const;

    // Interned texts: the path up to and including its last '/', and the rest.
    const char* getDirName() const { return StringPool::text(dirName); }
    const char* getBaseName() const { return StringPool::text(baseName); }
    // Their StringPool handles.
    std::uint32_t getDirHandle() const { return dirName; }
    std::uint32_t getBaseHandle() const { return baseName; }
    int getMode() const { return mode; }
    const md5rep_t* getDigest() const { return md5; }
    const char* getLinkTarget() const { return linkTarget; }

    // One object from the file-dependency pool.
    static void* operator new(std::size_t size);
    // Releases nothing.
    static void operator delete(void* object);

    // Blocks taken so far by each pool; they only grow.
    static std::size_t poolBlocks();
    static std::size_t digestPoolBlocks();

    // Objects per block of either pool.
    static const std::size_t blockObjects = 16384;

private:
    std::uint32_t dirName;  // StringPool handles
    std::uint32_t baseName;
    int mode;
    md5rep_t* md5;  // never released: it comes from the digest pool
    const char* linkTarget;
};

#endif
