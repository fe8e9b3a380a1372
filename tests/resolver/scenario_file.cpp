#include "resolver/scenario_file.h"

#include <cctype>
#include <cstddef>
#include <sstream>

#include "common/error.h"
#include "common/error_kinds.h"

namespace scenario {

namespace {

std::string trimmed(const std::string& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

std::vector<std::string> words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> out;
    std::string word;
    while (in >> word)
        out.push_back(word);
    return out;
}

// A record line is one field letter (or digit) and a colon; directives are words.
bool isRecordLine(const std::string& line)
{
    return line.size() >= 2 && line[1] == ':' && std::isalnum(static_cast<unsigned char>(line[0]));
}

class Reader {
public:
    Reader(const std::string& file, const std::string& text) : file_(file)
    {
        std::string line;
        std::istringstream in(text);
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines_.push_back(line);
        }
        scenario_.file = file;
    }

    Scenario read()
    {
        for (at_ = 0; at_ < lines_.size(); ++at_) {
            const std::string line = trimmed(lines_[at_]);
            if (line.empty() || line[0] == '#')
                continue;
            if (isRecordLine(line)) {
                record(line);
                continue;
            }
            endSource();
            directive(line);
        }
        endSource();
        if (scenario_.hasList == scenario_.hasError)
            fail(0, "needs expect-list or expect-error, not both");
        if (scenario_.errorClass && !scenario_.hasError)
            fail(0, "expect-class without expect-error");
        return scenario_;
    }

private:
    [[noreturn]] void fail(int line, const std::string& what) const
    {
        throw error(errkind::user) << where(file_, line) << what;
    }
    int lineNo() const { return static_cast<int>(at_) + 1; }

    void record(const std::string& line)
    {
        if (!inSource_)
            fail(lineNo(), "a record line outside a source: \"" + line + "\"");
        SourceBlock& source = scenario_.sources.back();
        if (recordStart_ == 0) {
            recordStart_ = lineNo();
            recordOffset_ = source.records.size();
        }
        if (line[0] == 'A')
            hasArch_ = true;
        if (line[0] == 'X') {
            // Single fields come before the lists in a record: put it first.
            if (!hasArch_)
                source.records.insert(recordOffset_, "A:x86_64\n");
            hasArch_ = false;
            recordStart_ = 0;
        }
        source.records += line + "\n";
    }

    void endSource()
    {
        if (inSource_ && recordStart_ != 0)
            fail(recordStart_, "a record without its closing \"X:\" line");
        inSource_ = false;
        recordStart_ = 0;
        hasArch_ = false;
    }

    PackageRef ref(const std::string& text) const
    {
        PackageRef out;
        out.text = text;
        out.line = lineNo();
        std::string rest = text;
        const std::size_t at = rest.find('@');
        if (at != std::string::npos) {
            out.source = rest.substr(at + 1);
            rest.erase(at);
            if (out.source.empty())
                fail(lineNo(), "no source after '@' in \"" + text + "\"");
        }
        const std::size_t equals = rest.find('=');
        if (equals != std::string::npos) {
            out.version = rest.substr(equals + 1);
            rest.erase(equals);
            if (out.version.empty())
                fail(lineNo(), "no version after '=' in \"" + text + "\"");
        }
        if (rest.empty())
            fail(lineNo(), "no package name in \"" + text + "\"");
        out.name = rest;
        return out;
    }

    std::vector<PackageRef> packageRefs(const std::vector<std::string>& args) const
    {
        std::vector<PackageRef> out;
        for (std::size_t i = 1; i < args.size(); ++i)
            out.push_back(ref(args[i]));
        return out;
    }

    int number(const std::string& text) const
    {
        std::size_t used = 0;
        int value = 0;
        try {
            value = std::stoi(text, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        if (used == 0 || used != text.size())
            fail(lineNo(), "not a number: \"" + text + "\"");
        return value;
    }

    // The rest of the line after the directive's word, as written.
    std::string restOf(const std::string& line, const std::string& word) const
    {
        const std::string rest = trimmed(line.substr(word.size()));
        if (rest.empty())
            fail(lineNo(), word + " needs a text");
        return rest;
    }

    void arguments(const std::vector<std::string>& args, std::size_t least, std::size_t most) const
    {
        const std::size_t given = args.size() - 1;
        if (given < least || given > most)
            fail(lineNo(), "wrong number of arguments to " + args[0]);
    }

    void once(bool& seen, const std::string& word) const
    {
        if (seen)
            fail(lineNo(), word + " given twice");
        seen = true;
    }

    // The lines after the current one up to `end`; `verbatim` keeps blank and
    // comment lines and the indentation.
    std::vector<std::string> block(bool verbatim)
    {
        const int opened = lineNo();
        std::vector<std::string> out;
        for (++at_; at_ < lines_.size(); ++at_) {
            const std::string line = trimmed(lines_[at_]);
            if (line == "end")
                return out;
            if (verbatim)
                out.push_back(lines_[at_]);
            else if (!line.empty() && line[0] != '#')
                out.push_back(line);
        }
        fail(opened, "block without its \"end\" line");
    }

    void directive(const std::string& line)
    {
        const std::vector<std::string> args = words(line);
        const std::string& word = args[0];
        if (word == "source") {
            arguments(args, 1, 3);
            const std::string& type = args[1];
            if (type.size() != 1 || std::string("sbutd").find(type[0]) == std::string::npos)
                fail(lineNo(), "unknown package type \"" + type + "\"");
            SourceBlock source;
            source.type = type[0];
            source.line = lineNo();
            std::size_t next = 2;
            if (next < args.size() && args[next] == "remote") {
                source.remote = true;
                ++next;
            }
            source.name = next < args.size() ? args[next++] : std::to_string(scenario_.sources.size() + 1);
            if (next < args.size())
                fail(lineNo(), "wrong number of arguments to source");
            for (const SourceBlock& other : scenario_.sources)
                if (other.name == source.name)
                    fail(lineNo(), "a second source named \"" + source.name + "\"");
            scenario_.sources.push_back(source);
            inSource_ = true;
        } else if (word == "arch") {
            arguments(args, 1, 1);
            once(seenArch_, word);
            scenario_.arch = args[1];
        } else if (word == "option") {
            arguments(args, 1, 1);
            if (args[1] == "upgrade-system-packages")
                scenario_.upgradeSystemPackages = true;
            else if (args[1] == "force-remove-packages-tree")
                scenario_.forceRemovePackagesTree = true;
            else
                fail(lineNo(), "unknown option \"" + args[1] + "\"");
        } else if (word == "preferred") {
            arguments(args, 1, args.size());
            scenario_.preferred.insert(scenario_.preferred.end(), args.begin() + 1, args.end());
        } else if (word == "direct-level") {
            arguments(args, 1, 1);
            once(scenario_.hasDirectLevel, word);
            scenario_.directLevel = number(args[1]);
        } else if (word == "black-unresolved") {
            arguments(args, 0, 0);
            scenario_.blackUnresolved = true;
        } else if (word == "start" || word == "requested" || word == "expect-black") {
            arguments(args, 1, args.size());
            std::vector<PackageRef>& into = word == "start" ? scenario_.start
                                      : word == "requested" ? scenario_.requested : scenario_.black;
            const std::vector<PackageRef> more = packageRefs(args);
            into.insert(into.end(), more.begin(), more.end());
        } else if (word == "expect-list") {
            arguments(args, 0, 0);
            once(scenario_.hasList, word);
            const int opened = lineNo();
            for (const std::string& entry : block(false)) {
                const std::vector<std::string> parts = words(entry);
                if (parts.size() != 2 || parts[0].size() != 1)
                    fail(opened, "an expected entry is not \"TYPE PACKAGE\": \"" + entry + "\"");
                scenario_.list.push_back(ListEntry{parts[0][0], parts[1]});
            }
        } else if (word == "expect-error") {
            once(scenario_.hasError, word);
            std::string text = restOf(line, word);
            for (std::size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1))
                text.replace(at, 2, "\n");
            scenario_.errorText = text;
        } else if (word == "expect-class") {
            arguments(args, 1, 1);
            scenario_.errorClass = number(args[1]);
            if (scenario_.errorClass <= 0)
                fail(lineNo(), "an error class is a positive number");
        } else if (word == "expect-problems") {
            arguments(args, 0, 0);
            once(scenario_.hasProblems, word);
            scenario_.problems = block(true);
        } else if (word == "expect-log") {
            scenario_.logs.push_back(restOf(line, word));
        } else if (word == "expect-no-log") {
            scenario_.noLogs.push_back(restOf(line, word));
        } else {
            fail(lineNo(), "unknown directive \"" + word + "\"");
        }
    }

    std::string file_;
    std::vector<std::string> lines_;
    std::size_t at_ = 0;
    Scenario scenario_;
    bool inSource_ = false;
    int recordStart_ = 0;  // first line of the record being read, 0 between records
    std::size_t recordOffset_ = 0;  // where that record begins in the source's text
    bool hasArch_ = false;
    bool seenArch_ = false;
};

} // namespace

std::string where(const std::string& file, int line)
{
    return line > 0 ? file + ":" + std::to_string(line) + ": " : file + ": ";
}

Scenario parse(const std::string& file, const std::string& text)
{
    return Reader(file, text).read();
}

} // namespace scenario
