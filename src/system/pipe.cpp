#include "system/pipe.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/private_file.h"

Pipe::Pipe() : readEnd_(-1), writeEnd_(-1)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        const int why = errno;
        throw error(errkind::unavailable)
            << "Pipe: Can't create pipe: " << systemErrorText(why);
    }
    readEnd_ = ends[0];
    writeEnd_ = ends[1];
}

Pipe::~Pipe()
{
    if (readEnd_ != -1)
        ::close(readEnd_);
    if (writeEnd_ != -1)
        ::close(writeEnd_);
}

int Pipe::out() const
{
    if (readEnd_ == -1)
        throw error(error::e_internal, error::r_again, error::s_stable, error::su_need)
            << "Pipe: out() end is already closed";
    return readEnd_;
}

int Pipe::in() const
{
    if (writeEnd_ == -1)
        throw error(error::e_internal, error::r_again, error::s_stable, error::su_need)
            << "Pipe: in() end is already closed";
    return writeEnd_;
}

void Pipe::closeOut()
{
    closeEnd(readEnd_, " Can't close out fd ");
}

void Pipe::closeIn()
{
    closeEnd(writeEnd_, " Can't close in fd ");
}

void Pipe::closeEnd(int& end, const char* which)
{
    if (end == -1)
        return;
    // On Linux the descriptor is gone even when close reports EINTR.
    if (::close(end) != 0 && errno != EINTR) {
        const int why = errno;
        throw error(errkind::unavailable)
            << "Pipe: " << static_cast<const void*>(this) << which << end << ":" << systemErrorText(why);
    }
    end = -1;
}

int Pipe::releaseOut()
{
    int end = out();
    readEnd_ = -1;
    return end;
}

int Pipe::releaseIn()
{
    int end = in();
    writeEnd_ = -1;
    return end;
}
