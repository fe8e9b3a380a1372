#include "common/regexp.h"

// Boost's POSIX names only: glibc's <regex.h> uses other flag values.
#include <boost/cregex.hpp>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/messages.h"

struct Regexp::Rep {
    int shareCount;
    bool withSub;
    boost::regex_tA compiled;
};

namespace {

const int withSubFlags = boost::REG_EXTENDED | boost::REG_NEWLINE;
const int noSubFlags = withSubFlags | boost::REG_NOSUB;

error internalFailure(const char* id)
{
    error e(errkind::internal);
    e << Messages::getMessage(id);
    return e;
}

} // namespace

Regexp::Regexp(const char* pattern, bool withSub, Anchors anchors) : rep(new Rep())
{
    rep->shareCount = 1;
    rep->withSub = withSub;
    int code = boost::regcompA(&rep->compiled, pattern, withSub ? withSubFlags : noSubFlags);
    if (code != 0) {
        // The engine has already released its half-built record; only its
        // error text is still wanted.
        char text[4096];
        boost::regerrorA(code, &rep->compiled, text, sizeof text);
        delete rep;
        rep = nullptr;
        error e(errkind::unclassified);
        e << formatMessage("err_bad_regexp", pattern, text);
        throw e;
    }
    // The engine keeps its match flags with the compiled pattern and applies
    // them at every search.
    if (anchors == atTextEnds)
        rep->compiled.eflags = static_cast<boost::match_flag_type>(rep->compiled.eflags | boost::match_single_line);
}

Regexp::Regexp(const Regexp& other) : rep(other.rep)
{
    ++rep->shareCount;
}

Regexp& Regexp::operator=(const Regexp& other)
{
    // Taking the new share first keeps self-assignment harmless.
    Rep* shared = other.rep;
    ++shared->shareCount;
    release();
    rep = shared;
    return *this;
}

Regexp::~Regexp()
{
    release();
}

void Regexp::release()
{
    if (--rep->shareCount == 0) {
        boost::regfreeA(&rep->compiled);
        delete rep;
    }
    rep = nullptr;
}

bool Regexp::match(const char* text) const
{
    if (!text)
        throw internalFailure("err_bad_match_arg");
    int code = boost::regexecA(&rep->compiled, text, 0, nullptr, 0);
    if (code == 0)
        return true;
    if (code == static_cast<int>(boost::REG_ESPACE)) {
        error e(errkind::unclassified);
        e << Messages::getMessage("err_regexp_nomem");
        throw e;
    }
    return false;
}

bool Regexp::matchSub(const std::string& text)
{
    if (!rep->withSub)
        throw internalFailure("err_bad_subexpr2");
    submatches.clear();

    std::size_t count = rep->compiled.re_nsub + 1;
    std::vector<boost::regmatch_t> positions(count);
    const char* start = text.c_str();
    int code = boost::regexecA(&rep->compiled, start, count, positions.data(), 0);
    if (code == static_cast<int>(boost::REG_ESPACE)) {
        error e(0, error::r_none, error::s_stable, error::su_need);
        e << Messages::getMessage("err_regexp_nomem2");
        throw e;
    }
    if (code != 0)
        return false;

    submatches.reserve(count);
    for (const boost::regmatch_t& p : positions) {
        if (p.rm_so < 0 || p.rm_eo < p.rm_so)
            submatches.emplace_back();
        else
            submatches.emplace_back(start + p.rm_so, start + p.rm_eo);
    }
    return true;
}

std::string Regexp::getMatch(int n) const
{
    if (!rep->withSub)
        throw internalFailure("err_bad_submatch");
    if (submatches.empty())
        throw internalFailure("err_badmatch");
    // A negative index wraps to a huge one, which at() refuses as well.
    return submatches.at(static_cast<std::size_t>(n));
}

std::size_t Regexp::getNumSubexpr() const
{
    if (!rep->withSub)
        throw internalFailure("err_bad_subexpr");
    return rep->compiled.re_nsub + 1;
}

bool matchAny(const std::vector<Regexp>& list, const std::string& text)
{
    for (const Regexp& r : list)
        if (r.match(text.c_str()))
            return true;
    return false;
}
