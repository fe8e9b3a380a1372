#ifndef BRIM_TESTS_TEXTUI_PAGE_STUB_H
#define BRIM_TESTS_TEXTUI_PAGE_STUB_H

#include "common/dialog.h"

namespace test {

// A front-end-independent dialog made concrete, as a console page makes it,
// so that its data and operations can be tested without a terminal.
template <class D>
class PageStub : public D {
public:
    using D::D;
    int show() override { return Dialog::next; }
};

} // namespace test

#endif
