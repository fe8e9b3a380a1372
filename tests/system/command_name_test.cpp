#include <gtest/gtest.h>

#include "system/command_name.h"

namespace {

struct NameCase {
    const char* command;
    const char* name;
};

class CommandNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(CommandNameTest, NamesTheProgram)
{
    EXPECT_EQ(GetParam().name, commandName(GetParam().command));
}

const NameCase nameCases[] = {
    {"LANG=C rpm -qa", "rpm"},
    {"env X=1 yum clean all", "yum"},
    {"sh -c true", "-c"},
    {"env LANG=C dpkg -l", "dpkg"},
    {"  env  LANG=C   yum -y install x", "yum"},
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

INSTANTIATE_TEST_SUITE_P(Table, CommandNameTest, ::testing::ValuesIn(nameCases));

} // namespace
