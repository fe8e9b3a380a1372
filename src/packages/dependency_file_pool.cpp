#include <cstdlib>
#include <new>
#include <vector>

#include "common/error.h"
#include "common/log.h"
#include "packages/dependency_file.h"

// File lists make file dependencies and digests by the hundred thousand: each
// comes from a block of many, costs one pointer bump and is never handed back.
// The blocks stay listed so that they remain reachable for leak checkers.

namespace {

struct Pool {
    std::vector<void*> blocks;
    unsigned char* next = nullptr;
    std::size_t left = 0;
};

Pool& objectPool()
{
    static Pool* pool = new Pool;
    return *pool;
}

Pool& digestPool()
{
    static Pool* pool = new Pool;
    return *pool;
}

} // namespace

void* DependencyFile::operator new(std::size_t size)
{
    if (size != sizeof(DependencyFile))
        throw internalError("DependencyFile", 177);
    Pool& pool = objectPool();
    if (pool.left == 0) {
        pool.blocks.reserve(pool.blocks.size() + 1);
        void* block = std::malloc(blockObjects * sizeof(DependencyFile));
        if (!block)
            throw std::bad_alloc();
        pool.blocks.push_back(block);
        pool.next = static_cast<unsigned char*>(block);
        pool.left = blockObjects;
    }
    void* object = pool.next;
    pool.next += sizeof(DependencyFile);
    --pool.left;
    return object;
}

void DependencyFile::operator delete(void*) {}

std::size_t DependencyFile::poolBlocks()
{
    return objectPool().blocks.size();
}

void* DependencyFile::md5rep_t::operator new(std::size_t size)
{
    if (size != sizeof(md5rep_t))
        throw internalError("md5rep", 8);
    Pool& pool = digestPool();
    if (pool.left == 0) {
        pool.blocks.reserve(pool.blocks.size() + 1);
        md5rep_t* block = new md5rep_t[blockObjects];  // zero-filled by the constructor
        pool.blocks.push_back(block);
        pool.next = reinterpret_cast<unsigned char*>(block);
        pool.left = blockObjects;
    }
    void* record = pool.next;
    pool.next += sizeof(md5rep_t);
    --pool.left;
    return record;
}

void DependencyFile::md5rep_t::operator delete(void*)
{
    // Reached when a digest text fails to parse; a trace line at most, never
    // standard output, which may be carrying an XML answer.
    try {
        LogRecord(3) << "void DependencyFile::md5rep_t::operator delete \n";
    } catch (...) {
    }
}

std::size_t DependencyFile::digestPoolBlocks()
{
    return digestPool().blocks.size();
}
