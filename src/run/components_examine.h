#ifndef BRIM_RUN_COMPONENTS_EXAMINE_H
#define BRIM_RUN_COMPONENTS_EXAMINE_H

#include <string>
#include <vector>

#include "common/checked_pointer.h"

class ComponentManager;
class FileFetcher;

// One checker to run.
struct ExamineRecord {
    std::string componentName;
    std::string name;
    // Directory prefix + script, as the fetcher takes it.
    std::string script;
    // Directory prefix + launcher; empty without a launcher.
    std::string launcher;
    std::string options;
};

// One reported check: a checker that did not pass, or could not be launched.
struct ExamineResult {
    std::string name;
    std::string output;
    // The checker's standard error, or the launch-failure text.
    std::string error;
    bool critical;
};

// Turns one line of a checker's error text into a line of the text shown:
// two blanks, then the line without white space around it.
class ExamineResultFormatter {
public:
    virtual ~ExamineResultFormatter() {}
    virtual std::string format(const std::string& line) const;
};

// The examination programs ("component checkers") of the components about to
// be installed or upgraded: collected once from the tree, then run by phase.
//
// Exit status 0 passes; 2 is critical; any other a warning. A checker ended
// by a signal counts with the raw wait status (so signal 2 is critical, any
// other a warning); one that cannot be fetched, copied or started is a
// warning. Each checker runs from a private copy (a mkdtemp directory of its
// own, 0700, removed afterwards) through "/bin/sh -c" with the quoted program,
// [the quoted script,] and the options as shell text, in the C locale and an
// environment without the installer's
// secrets. Failures of single checkers never leave: they become results.
//
// Owned by the driver; the fetcher is not owned and must outlive the object.
// Runs on the caller's thread, one checker after another.
class ComponentsExamine {
public:
    // Walks `components` once; neither pointer is kept for the tree.
    ComponentsExamine(const ComponentManager* components, const FileFetcher* fetcher);

    // Run the pre phase into preResults. doPreExamine: true when no result was
    // recorded; ...CheckForCriticalIssues: true when none is critical.
    bool doPreExamine();
    bool doPreExamineAndCheckForCriticalIssues();
    // Runs the post phase into postResults; true when no result was recorded.
    bool doPostExamine();
    // Replaces `results` with those of running `records` in order.
    void runExaminations(const std::vector<ExamineRecord>& records, std::vector<ExamineResult>& results);

    // Per result: its name line, then its error text's lines through `formatter`.
    static std::string formatResults(const ExamineResultFormatter& formatter,
                                     const std::vector<ExamineResult>& results);

    std::vector<ExamineRecord> preRecords;
    std::vector<ExamineRecord> postRecords;
    checked_pointer<const FileFetcher> fetcher;
    std::vector<ExamineResult> preResults;
    std::vector<ExamineResult> postResults;
    // Where the private directories of the checkers are made. Empty: the
    // fetcher's target directory (downloads land there, so it is no noexec
    // mount), or /tmp while that directory does not exist.
    std::string tempDirectory;
};

#endif
