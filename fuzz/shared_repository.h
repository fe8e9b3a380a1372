#ifndef BRIM_FUZZ_SHARED_REPOSITORY_H
#define BRIM_FUZZ_SHARED_REPOSITORY_H

#include <memory>

#include "resolver/repository.h"

namespace fuzz {

// A repository is made for a whole machine's packages, too dear to make for
// each input: one serves many inputs, and it is made anew now and then so that
// what the inputs left in it stays small.
inline Repository& sharedRepository()
{
    static std::unique_ptr<Repository> repository;
    static unsigned served = 0;
    if (!repository || ++served % 1000 == 0)
        repository.reset(new Repository);
    return *repository;
}

} // namespace fuzz

#endif
