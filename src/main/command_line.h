#ifndef BRIM_MAIN_COMMAND_LINE_H
#define BRIM_MAIN_COMMAND_LINE_H

#include <string>
#include <vector>

class Options;

// One parse of the command line into the options, left to right; product,
// release and component options act on the product chosen before them. Every
// refusal is an `error` (the program frame turns it into the exit status); the
// options that print and exit only choose a working mode.
class CommandLineParser {
public:
    explicit CommandLineParser(Options& options);

    // getopt_long rules. A refused option is reported on standard error first,
    // as getopt_long would, but with the word's secrets masked.
    void parse(int argc, char** argv);

    // A second, different mode is refused; mode 0 counts as no choice yet.
    void setMode(const std::string& optionName, int mode);
    // Selects batch mode; a second, different command is refused, except that
    // showing packages and installing combine (into showing packages).
    void setCommand(const std::string& optionName, int command);
    void setComponentSelectionKind(const std::string& productId, int kind);
    // Kinds 0 and 1 without a product mean the default product.
    void addReleaseSelection(int kind, const std::string& productId, const std::string& releaseId);

private:
    void apply(int option, const std::string& name, const char* argument);
    void applyServiceMode(const char* argument);
    void applyInteractionMode(const std::string& name, const std::string& value);
    void setOption(const std::string& text);

    Options& options_;
    std::string productId_;
    std::string lastReleaseId_;
    // Options that last changed the mode and the command, named in conflicts.
    std::string lastModeOption_;
    std::string lastCommandOption_;
};

void parseCommandLine(Options& options, int argc, char** argv);

// Whether the command line (program name first) asks for XML output, read as
// the parser reads it but acting on nothing and reporting nothing. For failures
// that come before the command line is parsed, such as a broken rc file.
bool asksForXmlOutput(const std::vector<std::string>& arguments);

#endif
