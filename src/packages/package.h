#ifndef BRIM_PACKAGES_PACKAGE_H
#define BRIM_PACKAGES_PACKAGE_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/pool_link.h"
#include "common/string_pool.h"
#include "packages/dependency.h"
#include "packages/dependency_file.h"
#include "packages/dependency_list.h"
#include "packages/dependency_logical.h"
#include "packages/version.h"
#include "packages/version_pool.h"

class Source;
class TiXmlElement;

// One package the installer knows of: installed, offered by a repository, part
// of a product build, or a resolver placeholder. The `Repository` owns every
// package once it is added; a package owns the dependency objects of its four
// lists, and its version object unless the version is pooled: one made from a
// text is shared with every package of that kind and text (version_pool.h), so
// users only read it. Names and arches are interned, so equal texts compare by
// pointer.
//
// The four lists (requires, provides, conflicts, obsoletes) lie back to back
// in one array that the package owns and takes from the `SlotPool`, with a
// 32-bit count per list and a 23-bit capacity (some eight million entries): a
// big package universe has hundreds of thousands of packages, and a vector per
// list cost each of them 96 bytes of headers and up to four heap blocks. Each entry is a 32-bit link
// (pool_link.h) from the package to the dependency object, half a pointer.
// Adding to an earlier list moves the later ones up by one entry, which costs
// little at the usual lengths.
//
// A package read from a record usually has its capabilities made one after
// the other from the pool, so that they lie in one run of equal slots in the
// lists' order: such a package keeps only the run's first entry, with no
// array and capacity 0, and finds the others by their place. Its first change
// to a list makes the array.
//
// The file name is a NUL-terminated copy in a `SlotPool` slot, not a
// std::string: nearly every name is past the short-string buffer, so a string
// cost each package 32 bytes in the object and a malloc block besides. A name
// that is the one the kind gives its files (fileNaming) need not be
// kept at all: compactFileName drops the copy and the name is made again when
// asked for. Name, version and arch then change only through the functions
// below, which first give the package its copy back.
//
// Packages of every kind come from the `SlotPool` (slot_pool.h) rather than
// one malloc each; deleting one hands its slot back for reuse. Like the pool,
// no lock: packages are made and deleted by one thread at a time.
//
// A universe holds tens of thousands of packages, so the object keeps 32 bits
// where it can: names and arches as StringPool handles, a pooled version as
// its VersionPool handle, and the other objects it refers to as links
// (pool_link.h) from the package, which never moves.
//
// Kinds (each overrides the destructor, readInfo and, where the kind names its
// files after the package, fileNaming): `RPMPackage`,
// `DebPackage` (whose version is a `DebVersion`), `StdPackage` (script
// packages) and `PkgPackage` (FreeBSD ports).
class Package {
public:
    // A character code: 'n' none (every new package), 's' installed,
    // 'u' operating-system repository or a build's updates section, 'b' product
    // build, 't' a build's thirdparty section, 'z' removed, 'd' placeholder.
    typedef std::int32_t type_t;

    // Filter for repository queries; the base accepts every package.
    class Predicate {
    public:
        virtual ~Predicate();
        virtual bool operator()(const Package* package) const;
    };

    // An empty version text raises `err_empty_version`.
    Package(const std::string& name, const std::string& versionText);
    // Takes ownership of `version`; null makes a package without one.
    Package(const std::string& name, Version* version);
    virtual ~Package();

    // Raises the null-pointer error when there is no version object. Read
    // only: the object may be pooled (version_pool.h) and shared.
    virtual const Version& getVersion() const;
    // Whether `dependency` matches one of the provides (not the self-provide).
    virtual bool hasProvideMatching(const Dependency* dependency) const;
    // Reads the package's own details from its file; the base class cannot.
    virtual void readInfo();
    // A new dependency owned by this package: a text beginning with '/' is a
    // file dependency (mode 0, no digest), anything else a logical one.
    virtual Dependency* makeDependency(std::string_view text);

    // The kind of package that the file name's suffix selects (".rpm", ".deb",
    // ".sh"), with the file name set and type 'n'; readInfo is left to the
    // caller. Other suffixes raise `error`.
    static Package* create(const std::string& name, const std::string& versionText, const std::string& fileName);

    // Package records: one record read from `stream` (lineCounter counts the
    // lines read), and the builder of its single-occurrence fields.
    static Package* createFromCache(FILE* stream, int& lineCounter);
    static Package* createFromTags(std::map<char, std::string>& tags);
    // Writes one record; `fileName`, when given, replaces the own file name.
    void dump(FILE* stream, const char* fileName = nullptr) const;

    // A `package` element of a build descriptor; the caller sets the type.
    static Package* createFromXml(const TiXmlElement* element);
    static std::string requiredAttribute(const TiXmlElement* element, const char* attribute);

    static void* operator new(std::size_t size);
    static void operator delete(void* object, std::size_t size) noexcept;

    // Interned texts.
    const char* getName() const { return StringPool::text(name); }
    const char* getArch() const { return StringPool::text(arch); }
    bool hasVersion() const { return version != 0; }
    type_t getType() const { return static_cast<type_t>(type); }
    std::uint64_t getBuildTime() const { return buildTime; }
    const DependencyFile::md5rep_t& getMD5() const { return md5; }
    // Made up from name and version, and kept, when no file name was set.
    // A copy: the text may be replaced by setFileName.
    std::string getFileName() const;
    std::int64_t getInstallTime() const { return installTime; }
    std::int64_t getSize() const { return size; }
    Source* getSource() const { return static_cast<Source*>(followOrNull(source)); }
    // The resolution of requirements that answers for the requirements it
    // resolved (resolution_table.h); 0 for none.
    std::uint32_t getResolution() const { return resolution; }
    // Holds `id` in place of the resolution held so far (releasing that one).
    void useResolution(std::uint32_t id);

    // The i-th entry, or null when i is past the end.
    // Inline: the resolver and the indexes walk them for every package.
    Dependency* getRequire(unsigned index) const
    {
        return index < counts[requiresAt] ? at(index) : nullptr;
    }
    Dependency* getProvide(unsigned index) const
    {
        return index < counts[providesAt] ? at(counts[requiresAt] + index) : nullptr;
    }
    Dependency* getConflict(unsigned index) const;
    Dependency* getObsolete(unsigned index) const;

    // An empty text unsets the name, so that the next getFileName makes one up.
    // Raises std::bad_alloc and keeps the old name when out of memory.
    void setFileName(const std::string& fileName);
    // Drops the copy of the file name when it is the kind's canonical name of
    // the package; a universe's records name nearly every package so.
    void compactFileName();
    // An empty text stores "noarch".
    void setArch(const std::string& arch);
    void setType(type_t type);
    void setBuildTime(std::uint64_t buildTime);
    // Decimal texts; `err_non_digit` passes to the caller.
    void setBuildTime(const char* text);
    void setSize(const std::string& text);
    void setSize(std::int64_t bytes) { size = bytes; }
    void setInstallTime(std::int64_t time) { installTime = time; }
    // Hexadecimal text; an empty text gives "no digest".
    void setMD5(const std::string& text);
    // Set by the repository when it adds the package under a source.
    void setSource(Source* source);

    // Empty texts are ignored; addRequire also drops "rpmlib(" capabilities.
    void addRequire(const std::string& text);
    void addProvide(const std::string& text);
    // Takes ownership of `dependency`.
    void addProvide(Dependency* dependency);
    void addConflict(const std::string& text);
    void addObsolete(const std::string& text);
    // Takes the i-th requirement out of the list without deleting it; the rest
    // keep their order.
    void removeRequire(unsigned index);
    // Record reading: appends whole lists at once and takes ownership of their
    // entries, with at most one allocation, of the exact size, and none when
    // they are the package's first and lie in one run. On std::bad_alloc the
    // entries stay the caller's.
    void adoptDependencies(DependencyArray required, DependencyArray provided, DependencyArray conflicting,
                           DependencyArray obsoleted);

    // "name = full version", made on the first call and kept.
    Dependency* getSelfProvide() const;
    bool isKernel() const;
    // Whether the lists' entries are one run, with no array (tests, figures).
    bool listsInOneRun() const { return capacity == 0 && lists != 0; }
    // Whether a requirement of this package has a recorded resolver of `other`.
    bool requiresPackage(const Package* other) const;
    // Install time, MD5 digest and size from the package file.
    void readFileInfo();
    bool checkMD5() const;

protected:
    // Replaces the version object, deleting the old one when it was owned;
    // takes ownership of `version`.
    void replaceVersion(Version* version);
    // The same with a pooled version, by its handle (version_pool.h); pooled
    // versions are never deleted.
    void usePooledVersion(std::uint32_t handle);

    // The lists as they are now; see DependencyList for how long a view holds.
    DependencyList requireList() const { return list(requiresAt); }
    DependencyList provideList() const { return list(providesAt); }
    DependencyList conflictList() const { return list(conflictsAt); }
    DependencyList obsoleteList() const { return list(obsoletesAt); }
    // Takes ownership of `dependency` without addRequire's filter, for readers
    // that keep the package tool's own capabilities.
    void keepRequire(Dependency* dependency);
    // The file name as set, without making one up: empty when unset.
    std::string ownFileName() const;
    // How a kind names the files of its packages: the name, `afterName`, the
    // version without its epoch (and '-' and the release when there is one),
    // `beforeArch`, the arch and `suffix` ("name_version_arch.deb", say).
    struct FileNaming {
        char afterName;
        char beforeArch;
        const char* suffix;
    };
    // Null for a kind whose files are named otherwise.
    virtual const FileNaming* fileNaming() const;
    // The file name that fileNaming gives this package; empty without one.
    std::string canonicalFileName() const;
    // For readers of the package file's own data: interned as they are given.
    void setName(const char* text);
    void setArchText(const char* text);
    // Whether compactFileName dropped the copy.
    bool hasCompactFileName() const;

    std::uint64_t buildTime;
    DependencyFile::md5rep_t md5;
    std::int64_t installTime;
    std::int64_t size;

private:
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    // Positions of the lists in the array, in this order.
    enum Which : unsigned { requiresAt, providesAt, conflictsAt, obsoletesAt, listCount };

    DependencyList list(Which which) const;
    // The entry at `position` of the whole array, or of the run.
    Dependency* at(std::uint32_t position) const
    {
        if (capacity == 0)
            return reinterpret_cast<Dependency*>(static_cast<char*>(listsStart()) + position * runStride);
        return static_cast<Dependency*>(PoolLink::follow(this, linkArray()[position]));
    }
    std::int32_t* linkArray() const { return static_cast<std::int32_t*>(listsStart()); }
    void* listsStart() const { return followOrNull(lists); }
    // A link of 0 stands for null: no object links to itself.
    void* followOrNull(std::int32_t link) const { return link ? PoolLink::follow(this, link) : nullptr; }
    std::int32_t linkOrNull(const void* to) const { return to ? PoolLink::make(this, to) : 0; }
    // The version object, or null.
    const Version* versionObject() const
    {
        if (!version)
            return nullptr;
        if (ownsVersion)
            return static_cast<const Version*>(PoolLink::follow(this, version));
        return VersionPool::at(static_cast<std::uint32_t>(version));
    }
    char* fileNameText() const { return static_cast<char*>(followOrNull(fileName)); }
    // Sets the file name's slot; a copy made by the caller.
    void keepFileNameText(char* text) const;
    // The distance between two capabilities of a run: their pool slot.
    static const std::size_t runStride = 8;
    // Whether `added` are the entries of a run, in the lists' order.
    static bool formRun(const DependencyArray* added, unsigned count);
    Dependency* entry(Which which, unsigned index) const;
    std::uint32_t total() const;
    // Moves the entries into an array of `entries` slots.
    void resize(std::uint32_t entries);
    // Makes room for one more entry, so that a failure to grow leaks nothing.
    void reserveOne();
    // Moves the `count` links written past the last list to the end of list
    // `which`; the room must be there.
    void place(Which which, std::uint32_t count);
    void insert(Which which, Dependency* dependency);
    void addTo(Which which, const std::string& text);
    // Gives a compacted file name its copy back, before what it derives from
    // changes.
    void keepFileName();

    // A link to the owned version, or the handle of the pooled one; 0 for none.
    std::int32_t version;
    std::int32_t source;  // link; 0 until the repository sets it
    mutable std::int32_t selfProvide;  // link; made on first request
    // Link to the array of links, or to a run's first entry; 0 until the
    // first entry.
    std::int32_t lists;
    // Link; 0 when unset, and made up on first request. Its slot is strlen + 1
    // bytes. A compacted name is a mark shared by every package (package.cpp).
    mutable std::int32_t fileName;
    std::uint32_t name;  // StringPool handles
    std::uint32_t arch;
    // The resolution of requirements that resolved the requirements, held
    // (resolution_table.h); 0 for none.
    std::uint32_t resolution;
    std::uint32_t counts[listCount];
    std::uint32_t capacity : 23;  // of the array of links; 0 for a run
    std::uint32_t ownsVersion : 1;
    std::uint32_t type : 8;  // a type_t character code
};

// Packages owned by the repository.
typedef std::vector<Package*> cpkgs_t;

// name-version-release.arch; the version and the arch only when present.
std::ostream& operator<<(std::ostream& out, const Package& package);

#endif
