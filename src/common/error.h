#ifndef BRIM_COMMON_ERROR_H
#define BRIM_COMMON_ERROR_H

#include <deque>
#include <set>
#include <sstream>
#include <string>

// The four codes of one kind of error; common/error_kinds.h names the kinds that
// recur.
struct ErrorKind {
    int eclass;
    int report;
    int state;
    int support;
};

// The one exception type of the program: message lines (the outermost context is
// shown first) and four codes that tell the user what state the system is in.
// A code of 0 is unset; outer layers only ever fill unset codes.
class error {
public:
    // Error classes.
    enum { e_repository = 1, e_user = 2, e_internal = 3, e_system = 4, e_dependencies = 5, e_packages = 6 };
    // Report codes.
    enum { r_none = 1, r_again = 2 };
    // System states.
    enum { s_stable = 1, s_unsure = 2, s_broken = 3 };
    // Support codes.
    enum { su_none = 1, su_maybe = 2, su_need = 3 };
    // Sinks that may already have shown an error.
    enum { mark_log = 0, mark_console = 1 };

    error();
    error(int eclass, int state, int support);
    error(int eclass, int report, int state, int support);
    explicit error(const ErrorKind& kind);
    virtual ~error();

    error& nextPart(int eclass, int report, int state, int support);
    error& nextPart(const ErrorKind& kind);
    error& prependPart(int eclass, int report, int state, int support);
    error& mark(int sink);
    bool isMarked(int sink) const;

    const char* getClassName() const;
    std::string getText() const;
    std::string getReport() const;

    int getClass() const { return eclass_; }
    int getReportCode() const { return report_; }
    int getState() const { return state_; }
    int getSupport() const { return support_; }
    // Only the top level may overwrite a code that is already set.
    void setSupport(int support) { support_ = support; }

    const std::deque<std::string>& lines() const { return lines_; }
    void appendText(const std::string& text) { lines_.back() += text; }

private:
    void fillUnset(int eclass, int report, int state, int support);

    std::deque<std::string> lines_;
    int eclass_;
    int report_;
    int state_;
    int support_;
    std::set<int> marks_;
};

// The internal error for misuse detected in the source file `file` at `line`.
error internalError(const char* file, int line);

// Stream insertion appends the value, formatted by a fresh output stream, to the
// last message line.
template <class T>
error& operator<<(error& e, const T& value)
{
    std::ostringstream s;
    s << value;
    e.appendText(s.str());
    return e;
}

inline error& operator<<(error& e, const char* text)
{
    if (text)
        e.appendText(text);
    return e;
}

inline error& operator<<(error& e, char* text)
{
    return e << static_cast<const char*>(text);
}

template <class T>
error& operator<<(error&& e, const T& value)
{
    return e << value;
}

#endif
