#include "progress/progress_record.h"

#include "progress/progress.h"

void copyBounded(char* field, const std::string& text, std::size_t size)
{
    const std::size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::size_t i = 0;
    for (; i < n && text[i] != '\0'; ++i)
        field[i] = text[i];
    for (; i < n; ++i)
        field[i] = '\0';
    field[n] = '\0';
}

void Progress::setCookie(const std::string& cookie)
{
    ProgressShm shm;
    copyBounded(shm.data()->cookie, cookie, sizeof shm.data()->cookie);
}
