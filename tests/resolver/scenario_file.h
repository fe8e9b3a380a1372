#ifndef BRIM_TESTS_RESOLVER_SCENARIO_FILE_H
#define BRIM_TESTS_RESOLVER_SCENARIO_FILE_H

#include <string>
#include <vector>

// One resolver scenario as read from a `.scn` file (the format is
// tests/resolver/scenarios/README.md). Reading only checks the form; the
// packages a PACKAGE names are looked up when the scenario runs.
//
// Failures: `error` (class 2) with "FILE:LINE: " in front of what is wrong.
namespace scenario {

struct PackageRef {
    std::string name;
    std::string version;  // empty: any
    std::string source;   // empty: any
    std::string text;     // as written, for messages
    int line = 0;
};

struct SourceBlock {
    char type = 'u';
    bool remote = false;
    std::string name;
    // The records as the cache writer writes them; an `A:` line is added to
    // a record that has none.
    std::string records;
    int line = 0;
};

struct ListEntry {
    char type = 0;
    std::string printed;
};

struct Scenario {
    std::string file;
    std::vector<SourceBlock> sources;
    std::string arch = "x86_64";
    bool upgradeSystemPackages = false;
    bool forceRemovePackagesTree = false;
    std::vector<std::string> preferred;
    bool hasDirectLevel = false;
    int directLevel = 1;
    bool blackUnresolved = false;
    std::vector<PackageRef> start;
    std::vector<PackageRef> requested;

    bool hasList = false;
    std::vector<ListEntry> list;
    bool hasError = false;
    std::string errorText;  // `\n` already turned into line ends
    int errorClass = 0;     // 0: not checked
    bool hasProblems = false;
    std::vector<std::string> problems;
    std::vector<PackageRef> black;
    std::vector<std::string> logs;
    std::vector<std::string> noLogs;
};

// Reads the text of the file `file` (its name is only for messages).
Scenario parse(const std::string& file, const std::string& text);

// "FILE:LINE: what" as the reader reports it; for the runner's own checks.
std::string where(const std::string& file, int line);

} // namespace scenario

#endif
