#ifndef BRIM_TESTS_PACKAGES_PORT_TREE_H
#define BRIM_TESTS_PACKAGES_PORT_TREE_H

#include <cstdlib>
#include <map>
#include <string>
#include <sys/stat.h>

#include <boost/filesystem.hpp>

#include "support/temp_dir.h"

namespace test {

// Sets an environment variable (or unsets it, for null) while it lives.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        if (had_)
            old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (had_)
            setenv(name_.c_str(), old_.c_str(), 1);
        else
            unsetenv(name_.c_str());
    }

private:
    std::string name_;
    std::string old_;
    bool had_;
};

// A ports tree in a temporary directory and a stand-in for make that answers
// "-V VAR" from a table of variables, recording its arguments and working
// directory. MAKE_CMD names the stand-in while the tree lives.
class PortTree {
public:
    PortTree() : makeCmd_("MAKE_CMD", nullptr)
    {
        boost::filesystem::create_directories(ports());
        boost::filesystem::create_directories(dir_.file("bin"));
        writeMake("make", "while [ $# -gt 0 ]; do\n"
                          "  if [ \"$1\" = -V ]; then\n"
                          "    line=$(grep \"^$2=\" '" + dir_.file("answers") + "' | head -n 1)\n"
                          "    printf '%s\\n' \"${line#*=}\"\n"
                          "    shift\n"
                          "  fi\n"
                          "  shift\n"
                          "done\n");
        setenv("MAKE_CMD", dir_.file("bin/make").c_str(), 1);
    }

    std::string ports() const { return dir_.file("ports"); }
    const TempDir& dir() const { return dir_; }

    // Makes the port's directory with the Makefile text; returns the directory.
    std::string addPort(const std::string& port, const std::string& makefile) const
    {
        const std::string path = ports() + "/" + port;
        boost::filesystem::create_directories(path);
        dir_.write("ports/" + port + "/Makefile", makefile);
        return path;
    }

    void answer(const std::map<std::string, std::string>& variables) const
    {
        std::string table;
        for (const auto& v : variables)
            table += v.first + "=" + v.second + "\n";
        dir_.write("answers", table);
    }

    // A stand-in program in bin/ running `body` after recording its call.
    std::string writeMake(const std::string& name, const std::string& body) const
    {
        const std::string script = "#!/bin/sh\n"
                                   "pwd > '" + dir_.file("cwd") + "'\n"
                                   ": > '" + dir_.file("args") + "'\n"
                                   "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + dir_.file("args") + "'; done\n" +
                                   body;
        const std::string path = dir_.write("bin/" + name, script);
        chmod(path.c_str(), 0755);
        return path;
    }

    std::string recordedArgs() const { return dir_.read("args"); }
    std::string recordedDirectory() const
    {
        std::string cwd = dir_.read("cwd");
        return cwd.empty() ? cwd : cwd.substr(0, cwd.size() - 1);
    }

private:
    TempDir dir_;
    ScopedEnv makeCmd_;
};

} // namespace test

#endif
