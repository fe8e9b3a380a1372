// Generated comparisons against the system's own tools: the plain ordering
// against librpm, the Debian ordering against dpkg. Wherever this system
// orders differently on purpose, the pair is left out here and pinned by a
// test of its own below.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <rpm/rpmver.h>

#include "packages/deb_version.h"
#include "packages/version.h"
#include "support/required_programs.h"
#include "support/temp_dir.h"
#include "order_case.h"

namespace {

using test::sign;

bool isAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

class Random {
public:
    explicit Random(unsigned seed) : rng_(seed) {}
    unsigned below(unsigned n) { return static_cast<unsigned>(rng_() % n); }
    bool chance(unsigned percent) { return below(100) < percent; }
    template <class T, std::size_t N>
    const T& pick(const T (&items)[N]) { return items[below(N)]; }

private:
    std::mt19937 rng_;
};

std::string digits(Random& r)
{
    static const char* const runs[] = {"0", "1", "2", "9", "10", "01", "007", "12", "2023", "20230117",
                                       "99999999999999999999999", "100000000000000000000000"};
    if (r.chance(50))
        return std::to_string(r.below(20));
    return r.pick(runs);
}

std::string letters(Random& r)
{
    static const char* const runs[] = {"a", "b", "z", "A", "Z", "rc", "beta", "alpha", "el", "fc", "git", "dfsg", "ubuntu", "deb", "Final"};
    return r.pick(runs);
}

// Version texts in the style of RPM packages, over every kind of separator.
std::string rpmText(Random& r)
{
    static const char* const separators[] = {".", ".", ".", "_", "+", "..", "~", "^", "-", "\xc3\xa9", ":"};
    std::string text;
    unsigned segments = 1 + r.below(5);
    for (unsigned i = 0; i < segments; ++i) {
        if (i > 0 && r.chance(80))
            text += r.pick(separators);
        text += r.chance(65) ? digits(r) : letters(r);
    }
    if (r.chance(10))
        text += r.pick(separators);
    return text;
}

// A text near the given one, so that long common prefixes are common.
std::string mutate(Random& r, std::string text)
{
    static const char* const tails[] = {".1", "a", ".0", "~rc1", "^git1", ".", "_", "0", ".a", "+b1"};
    switch (r.below(5)) {
    case 0:
        return text + r.pick(tails);
    case 1:
        if (text.size() > 1)
            text.erase(text.size() - 1);
        return text;
    case 2: {
        std::size_t at = r.below(static_cast<unsigned>(text.size()));
        static const char replacements[] = "0123456789abAZ._+~";
        text[at] = replacements[r.below(sizeof replacements - 1)];
        return text;
    }
    case 3: {
        std::size_t at = r.below(static_cast<unsigned>(text.size() + 1));
        return text.substr(0, at) + "0" + text.substr(at);
    }
    default:
        return text;
    }
}

// Real-world versions: some fixed ones and those of this machine's packages.
std::vector<std::string> realWorldVersions()
{
    std::vector<std::string> versions = {
        "2.6.32-754.35.1.el6", "3.10.0-1160.el7", "4.18.0-348.7.1.el8_5", "1.1.1k-6.el8_5", "2.28-151.el8",
        "5.4.17-2136.300.7.el8uek", "1.0.2k-fips", "7.61.1-22.el8", "2.02-106.el8", "0.9.8e-40.el5_11",
        "1:1.0.2k-25.el7_9", "2:8.0.1763-16.el8", "32:9.11.26-6.el8", "1.2.3-0.rc1.fc38",
        "6.2.0-0.rc5.20230117git.fc38", "1.14.1-1.module_el8.5.0+1055+5ffd6f6d", "3.6.8-45.el8",
        "20191128-5.el8", "0.3.1-3.git20200818.el8", "1:2.3.4-1ubuntu0.1", "2.36.1-8+deb12u1",
        "1.0~rc1-1", "0.0~git20230123.b2528b0-1", "7.88.1-10+deb12u5", "3.0.11-1~deb12u2", "2:9.0.1378-2",
        "1.2.13.dfsg-1", "4:20.04.2-0ubuntu1", "1.21.22", "252.19-1~deb12u1", "2.9.14+dfsg-1.3~deb12u1",
        "1:9.16.48-1", "8.2.0+dfsg-1", "1.0+really0.9-1", "10.2.1-6", "2022.2", "3.2.4~pre1-1", "3.14.0",
        "3.14.0.1", "3.13.9", "11.0.0-0", "11.5.30"};
    FILE* query = popen("dpkg-query -W -f '${Version}\\n' 2>/dev/null", "r");
    if (query) {
        char line[4096];
        while (std::fgets(line, sizeof line, query)) {
            std::string version(line);
            if (!version.empty() && version.back() == '\n')
                version.pop_back();
            if (!version.empty())
                versions.push_back(version);
        }
        pclose(query);
    }
    return versions;
}

// rpm gives '~' and '^' a meaning of their own; here they only separate.
bool rpmMarked(const std::string& text)
{
    return text.find_first_of("~^") != std::string::npos;
}

// rpm ignores separators at the end of a text; here they count.
bool endsInSeparator(const std::string& text)
{
    return !text.empty() && !isAlnum(text.back());
}

bool textDiffersOnPurpose(const std::string& a, const std::string& b)
{
    return rpmMarked(a) || rpmMarked(b) || endsInSeparator(a) || endsInSeparator(b);
}

TEST(VersionReference, CompareTextAgreesWithRpmvercmp)
{
    Random r(20240611);
    std::vector<std::pair<std::string, std::string>> pairs;
    std::vector<std::string> real = realWorldVersions();
    for (const std::string& v : real) {
        pairs.emplace_back(v, real[r.below(static_cast<unsigned>(real.size()))]);
        pairs.emplace_back(v, mutate(r, v));
    }
    for (int i = 0; i < 4000; ++i) {
        std::string a = rpmText(r);
        pairs.emplace_back(a, r.chance(70) ? mutate(r, a) : rpmText(r));
    }

    Version v("0");
    int checked = 0;
    for (const auto& p : pairs) {
        const std::string& a = p.first;
        const std::string& b = p.second;
        if (textDiffersOnPurpose(a, b))
            continue;
        ++checked;
        EXPECT_EQ(sign(v.compareText(a.c_str(), b.c_str())), sign(rpmvercmp(a.c_str(), b.c_str())))
            << "'" << a << "' vs '" << b << "'";
    }
    EXPECT_GT(checked, 2500);
}

// Whole [epoch:]version[-release] texts against librpm's own parse and order.
std::string rpmPart(Random& r)
{
    std::string text;
    do {
        text = rpmText(r);
        for (char& c : text)
            if (c == '-' || c == ':')
                c = '.';
    } while (endsInSeparator(text) || rpmMarked(text));
    return text;
}

TEST(VersionReference, CompareAgreesWithRpmverCmp)
{
    static const char* const epochs[] = {"", "", "", "0:", "1:", "2:", "10:"};
    Random r(77);
    int checked = 0;
    for (int i = 0; i < 3000; ++i) {
        std::string va = rpmPart(r);
        std::string vb = r.chance(60) ? va : rpmPart(r);
        std::string ra = rpmPart(r);
        std::string rb = r.chance(50) ? ra : rpmPart(r);
        std::string a = r.pick(epochs) + va + (r.chance(90) ? "-" + ra : "");
        std::string b = r.pick(epochs) + vb + (r.chance(90) ? "-" + rb : "");

        rpmver ea = rpmverParse(a.c_str());
        rpmver eb = rpmverParse(b.c_str());
        ASSERT_TRUE(ea && eb) << a << " / " << b;
        int expected = sign(rpmverCmp(ea, eb));
        rpmverFree(ea);
        rpmverFree(eb);
        Version x(a);
        Version y(b);
        // rpm reads an absent epoch as 0; here it is below 0.
        if (x.hasEpoch != y.hasEpoch && x.epoch == 0 && y.epoch == 0)
            continue;
        ++checked;
        EXPECT_EQ(sign(x.compare(y)), expected) << a << " vs " << b;
    }
    EXPECT_GT(checked, 2000);
}

TEST(VersionReference, DeliberateDifferencesFromRpm)
{
    Version v("0");
    struct Case {
        const char* a;
        const char* b;
        int here;
        int rpm;
    };
    const Case texts[] = {
        {"1.0~rc1", "1.0", 1, -1},   // '~' only separates
        {"1.0^1", "1.0.1", 0, -1},   // '^' only separates
        {"1.0.", "1.0", 1, 0},       // trailing separators count
        {"1.0.", "1.0..", -1, 0},    // and answer -1 both ways
        {"1.0a", "1.0.", -1, 1},
        {".", "", 1, 0},
    };
    for (const Case& c : texts) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(sign(v.compareText(c.a, c.b)), c.here);
        EXPECT_EQ(sign(rpmvercmp(c.a, c.b)), c.rpm);
    }

    // An absent epoch is below epoch 0; rpm reads it as 0.
    EXPECT_LT(Version("1.0-1").compare(Version("0:1.0-1")), 0);
    rpmver a = rpmverParse("1.0-1");
    rpmver b = rpmverParse("0:1.0-1");
    EXPECT_EQ(rpmverCmp(a, b), 0);
    rpmverFree(a);
    rpmverFree(b);
}

// Debian version texts that dpkg reads without complaint.
struct DebText {
    std::string epoch;
    std::string upstream;
    std::string revision;

    std::string str() const { return epoch + upstream + (revision.empty() ? "" : "-" + revision); }
};

std::string debPart(Random& r, bool leadingDigit)
{
    static const char* const separators[] = {".", ".", "+", "~", "~~", ".0", "+b"};
    std::string text = leadingDigit || r.chance(60) ? digits(r) : letters(r);
    unsigned more = r.below(4);
    for (unsigned i = 0; i < more; ++i) {
        if (r.chance(70))
            text += r.pick(separators);
        text += r.chance(60) ? digits(r) : letters(r);
    }
    if (r.chance(15))
        text += r.chance(50) ? "~" : "+";
    return text;
}

DebText debText(Random& r)
{
    static const char* const epochs[] = {"", "", "", "0:", "1:", "2:"};
    DebText t{r.pick(epochs), debPart(r, true), r.chance(60) ? debPart(r, false) : ""};
    if (!t.revision.empty() && r.chance(20))
        t.upstream += "-" + debPart(r, false);  // more hyphens: the last one splits
    return t;
}

DebText mutate(Random& r, DebText t)
{
    static const char* const tails[] = {"~rc1", "a", ".1", "+dfsg", "~", "0", ".0"};
    switch (r.below(5)) {
    case 0:
        t.upstream += r.pick(tails);
        break;
    case 1:
        t.revision += r.pick(tails);
        if (t.revision[0] == '~' || t.revision[0] == '+' || t.revision[0] == '.')
            t.revision = "0" + t.revision;
        break;
    case 2:
        t.epoch = t.epoch.empty() ? "0:" : "";
        break;
    case 3:
        t.revision = t.revision.empty() ? "1" : "";
        break;
    default:
        if (t.upstream.size() > 1)
            t.upstream.erase(t.upstream.size() - 1);
        break;
    }
    return t;
}

// Asks `dpkg --compare-versions` whether each pair stands in the relation
// given for it ("lt", "eq" or "gt"), in a few shells at once: one dpkg run a
// pair. Answers 'y' or 'n' for each.
std::string dpkgAgrees(const std::vector<std::pair<std::string, std::string>>& pairs,
                       const std::vector<const char*>& relations)
{
    const std::size_t shells = 8;
    test::TempDir dir;
    std::vector<std::ofstream> scripts;
    for (std::size_t i = 0; i < shells; ++i)
        scripts.emplace_back(dir.file("s" + std::to_string(i)));
    for (std::size_t i = 0; i < pairs.size(); ++i)
        scripts[i % shells] << "dpkg --compare-versions '" << pairs[i].first << "' " << relations[i] << " '"
                            << pairs[i].second << "' && echo y || echo n\n";
    std::string command = "cd " + dir.path() + " || exit 1; ";
    for (std::size_t i = 0; i < shells; ++i) {
        scripts[i].close();
        command += "sh s" + std::to_string(i) + " >o" + std::to_string(i) + " 2>>errors & ";
    }
    command += "wait";
    if (std::system(command.c_str()) != 0)
        return std::string();
    std::vector<std::string> outputs;
    for (std::size_t i = 0; i < shells; ++i)
        outputs.push_back(dir.read("o" + std::to_string(i)));
    EXPECT_EQ(dir.read("errors"), "");
    std::string answers;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const std::string& out = outputs[i % shells];
        std::size_t line = i / shells;
        answers += line * 2 < out.size() ? out[line * 2] : '?';
    }
    return answers;
}

// Texts that dpkg reads without a warning: a digit first, then the characters
// it allows.
bool debianReadable(const std::string& text)
{
    std::size_t colon = text.find(':');
    std::size_t start = colon == std::string::npos ? 0 : colon + 1;
    if (start >= text.size() || !(text[start] >= '0' && text[start] <= '9'))
        return false;
    for (char c : text)
        if (!isAlnum(c) && c != '.' && c != '+' && c != '~' && c != '-' && c != ':')
            return false;
    return true;
}

TEST(VersionReference, DebVersionAgreesWithDpkg)
{
    BRIM_REQUIRE_PROGRAMS("dpkg");
    Random r(4242);
    std::vector<std::pair<std::string, std::string>> pairs;
    std::vector<std::string> real;
    for (const std::string& v : realWorldVersions())
        if (debianReadable(v))
            real.push_back(v);
    for (const std::string& v : real)
        pairs.emplace_back(v, real[r.below(static_cast<unsigned>(real.size()))]);
    for (int i = 0; i < 500; ++i) {
        DebText t = debText(r);
        pairs.emplace_back(t.str(), r.chance(70) ? mutate(r, t).str() : debText(r).str());
    }

    std::vector<const char*> relations;
    for (const auto& p : pairs) {
        int rc = DebVersion(p.first).compare(DebVersion(p.second));
        relations.push_back(rc < 0 ? "lt" : rc == 0 ? "eq" : "gt");
    }
    std::string answers = dpkgAgrees(pairs, relations);
    ASSERT_EQ(answers.size(), pairs.size());
    for (std::size_t i = 0; i < pairs.size(); ++i)
        EXPECT_EQ(answers[i], 'y') << "'" << pairs[i].first << "' " << relations[i] << " '" << pairs[i].second << "'";
}

TEST(VersionReference, DeliberateDifferencesFromDpkg)
{
    BRIM_REQUIRE_PROGRAMS("dpkg");
    // dpkg reads "<unknown>" as an empty version, older than any other; here
    // it is unreadable and older in both orders.
    EXPECT_EQ(std::system("dpkg --compare-versions 1.0 gt '<unknown>'"), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(DebVersion("1.0").compare(DebVersion("<unknown>")), -255);
    testing::internal::GetCapturedStderr();

    // dpkg refuses an epoch above the range of int; here it is a number.
    EXPECT_NE(std::system("dpkg --compare-versions 4294967296:1 gt 1:1 2>/dev/null"), 0);
    EXPECT_GT(DebVersion("4294967296:1").compare(DebVersion("1:1")), 0);

    // A text ending in '-' has no revision here (the release is dropped when
    // the text is read); dpkg refuses it.
    EXPECT_NE(std::system("dpkg --compare-versions 1.0- eq 1.0 2>/dev/null"), 0);
    EXPECT_EQ(DebVersion("1.0-").compare(DebVersion("1.0")), 0);
}

} // namespace
