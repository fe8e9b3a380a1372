#ifndef BRIM_TESTS_PROGRESS_RELEASE_STUB_H
#define BRIM_TESTS_PROGRESS_RELEASE_STUB_H

#include <boost/shared_ptr.hpp>

// The progress library only ever holds releases by pointer; its tests need a
// complete type to make some. This program links no catalogue, so nothing else
// defines the class here.
class Release {
public:
    int id = 0;
};

namespace test {

inline boost::shared_ptr<Release> makeRelease(int id)
{
    boost::shared_ptr<Release> release(new Release);
    release->id = id;
    return release;
}

} // namespace test

#endif
