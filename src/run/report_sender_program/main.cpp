// The error-report sender that the installer carries and runs as
// "<path> install" with the report on its standard input. It takes the whole
// report and ends; what happens to a report beyond that lies outside the
// installer.
#include <cerrno>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 2 || std::strcmp(argv[1], "install") != 0)
        return 2;
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(0, chunk, sizeof chunk);
        if (n > 0 || (n < 0 && errno == EINTR))
            continue;
        return n == 0 ? 0 : 1;
    }
}
