#include <string>

#include <gtest/gtest.h>

#include "configurators/python_run.h"
#include "configurators/up2date_configure_script.h"
#include "configurators/yum_helper_script.h"
#include "support/temp_dir.h"

namespace {

test::PythonRun check(const std::string& script, const char* oldest)
{
    return test::runPython({OLD_PYTHON_CHECK, "--oldest", oldest, script});
}

// The yum helper runs on CentOS 5's Python 2.4, up2date's script on RHEL 3's 2.2.
TEST(OldPythonCheck, TheScriptsRunOnTheirSystemsOldestPython)
{
    struct Case {
        const char* name;
        std::string script;
        const char* oldest;
    } cases[] = {
        {"yum_install", yumHelperScript(), "2.4"},
        {"up2date_configure.py", up2dateConfigureScript(), "2.2"},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        const test::PythonRun run = check(dir.write(c.name, c.script), c.oldest);
        EXPECT_EQ(run.status, 0) << c.name << run.output << run.errors;
        EXPECT_EQ(run.output, "") << c.name;
    }
}

// The check itself: each of these must be refused, or a script could pass it
// and still break on the target system's Python.
TEST(OldPythonCheck, RefusesWhatTheOldestPythonLacks)
{
    struct Case {
        const char* oldest;
        const char* code;
        const char* finding; // empty: accepted
    } const cases[] = {
        {"2.4", "with open('f') as f:\n    pass\n", "'with' statement"},
        {"2.4", "x = 1 if y else 2\n", "conditional expression"},
        {"2.4", "try:\n    pass\nexcept ValueError as e:\n    pass\n", "'except ... as'"},
        {"2.4", "try:\n    pass\nexcept ValueError:\n    pass\nfinally:\n    pass\n",
         "'try' with both 'except' and 'finally'"},
        {"2.4", "x = {a for a in y}\n", "set comprehension"},
        {"2.4", "x = {a: 1 for a in y}\n", "dict comprehension"},
        {"2.4", "x = {1, 2}\n", "set literal"},
        {"2.4", "x = '{0}'.format(y)\n", "str.format"},
        {"2.4", "x = any(y)\n", "any()"},
        {"2.4", "x = all(y)\n", "all()"},
        {"2.4", "@d\nclass C:\n    pass\n", "class decorator"},
        // Python 3 only: the Python 2 grammar refuses some, the walk the rest.
        {"2.4", "print('x', file=y)\n", "not Python 2"},
        {"2.4", "print('x', y)\n", "print of several values"},
        {"2.4", "def f(*, a):\n    pass\n", "keyword-only"},
        {"2.4", "def f(a: int):\n    pass\n", "annotation"},
        {"2.4", "a, *b = c\n", "starred assignment"},
        {"2.4", "x = f'{y}'\n", "f-string"},
        {"2.4", "x = 0o17\n", "0o/0b literal"},
        // Python 2 only: the script must run on Python 3 too.
        {"2.4", "print 'x'\n", "not Python 3"},
        {"2.4", "try:\n    pass\nexcept ValueError, e:\n    pass\n", "not Python 3"},
        // Python 2.4 has these; 2.2 does not.
        {"2.4", "x = sorted(set(a for a in y))\n@d\ndef f():\n    pass\n", ""},
        {"2.2", "x = list(a for a in y)\n", "generator expression"},
        {"2.2", "@d\ndef f():\n    pass\n", "decorator"},
        {"2.2", "x = set(y)\n", "set"},
        {"2.2", "x = sorted(y)\n", "sorted()"},
        {"2.2",
         "x = [a for a in y]\ntry:\n    try:\n        pass\n    except ValueError:\n        pass\n"
         "finally:\n    pass\n",
         ""},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        const test::PythonRun run = check(dir.write("script.py", c.code), c.oldest);
        if (*c.finding == '\0') {
            EXPECT_EQ(run.status, 0) << c.code << run.output << run.errors;
            continue;
        }
        EXPECT_EQ(run.status, 1) << c.code << run.output << run.errors;
        EXPECT_NE(run.output.find(std::string(": ") + c.finding), std::string::npos) << c.code << run.output;
    }
}

} // namespace
