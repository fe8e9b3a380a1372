#include <gtest/gtest.h>

#include <string>

#include "system/command_name.h"

namespace {

TEST(CommandName, NamesTheProgram)
{
    const struct {
        const char* command;
        const char* name;
    } cases[] = {
        {"LANG=C rpm -qa", "rpm"},
        {"env X=1 yum clean all", "yum"},
        {"sh -c true", "-c"},
        {"env LANG=C dpkg -l", "dpkg"},
        {"  env  LANG=C   yum -y install x", "yum"},
        // A shell that execs its program names the program.
        {"exec find /x -name ports", "find"},
        // Only a blank separates: a tab stays inside the word.
        {"env\tyum", "env\tyum"},
        // Nothing qualifies: the whole command.
        {"", ""},
        {"   ", "   "},
        {"env", "env"},
        {"A=1", "A=1"},
        {"sh", "sh"},
        {"env A=1 sh", "env A=1 sh"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.name, commandName(c.command)) << "command '" << c.command << "'";
}

} // namespace
