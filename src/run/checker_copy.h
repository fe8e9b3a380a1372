#ifndef BRIM_RUN_CHECKER_COPY_H
#define BRIM_RUN_CHECKER_COPY_H

#include <string>

// A directory of its own (mkdtemp, mode 0700) for copies of the files of one
// checker, so that the mode and label changes and the run itself touch only
// these copies, never the catalogue's files. Removed with everything in it when
// the object goes. Failures to make the directory or a copy throw `error`.
class CheckerCopy {
public:
    // Makes the directory in `parent`.
    explicit CheckerCopy(const std::string& parent);
    ~CheckerCopy();
    CheckerCopy(const CheckerCopy&) = delete;
    CheckerCopy& operator=(const CheckerCopy&) = delete;

    // Copies `source` in as `name` (a plain file name) with mode 0700; returns
    // the copy's path.
    std::string add(const std::string& source, const std::string& name);

    const std::string& directory() const { return directory_; }

private:
    std::string directory_;
};

#endif
