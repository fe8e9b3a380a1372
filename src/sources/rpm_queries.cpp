#include "sources/rpm_queries.h"

// rpm turns the two characters backslash and n into a line break.
std::vector<std::string> rpmBriefQuery()
{
    return {"rpm", "-qa", "--queryformat",
            "F:system_installed_brief_%{NAME}-%{VERSION}-%{RELEASE}.rpm\\nN:%{NAME}\\nE:%{EPOCH}\\n"
            "V:%{VERSION}\\nL:%{RELEASE}\\nA:%{ARCH}\\nf:%{INSTALLTIME}\\nB:%{BUILDTIME}\\nX:\\n"};
}

std::vector<std::string> rpmFullQuery()
{
    return {"rpm", "-qa", "--queryformat",
            "F:system_installed_%{NAME}-%{VERSION}-%{RELEASE}.%{ARCH}.rpm\\nN:%{NAME}\\nE:%{EPOCH}\\n"
            "V:%{VERSION}\\nL:%{RELEASE}\\nA:%{ARCH}\\nf:%{INSTALLTIME}\\nB:%{BUILDTIME}\\n"
            "[R:%{REQUIRENAME} %{REQUIREFLAGS:depflags} %{REQUIREVERSION}\\n]"
            "[P:%{PROVIDENAME} %{PROVIDEFLAGS:depflags} %{PROVIDEVERSION}\\n]"
            "[P:%{FILENAMES}\\nm:%{FILEMODES}\\n5:%{FILEMD5S}%{FILELINKTOS}\\n]"
            "[C:%{CONFLICTNAME} %{CONFLICTFLAGS:depflags} %{CONFLICTVERSION}\\n]"
            "[O:%{OBSOLETENAME} %{OBSOLETEFLAGS:depflags} %{OBSOLETEVERSION}\\n]X:\\n"};
}

std::vector<std::string> rpmVersionQuery(const std::string& name)
{
    // "--" keeps a name that starts with '-' from being read as an option.
    return {"rpm", "-q", "--queryformat", "%{VERSION}\\n", "--", name};
}
