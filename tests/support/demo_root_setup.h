#ifndef BRIM_TESTS_SUPPORT_DEMO_ROOT_SETUP_H
#define BRIM_TESTS_SUPPORT_DEMO_ROOT_SETUP_H

#include <string>

namespace test {

// Where the tests bind the built demo catalogue into a throwaway root, and
// where the root's own copy of it goes.
inline const char* const builtCatalogueInside = "/opt/plumwick-catalogue";
inline const char* const catalogueInside = "/srv/plumwick";

// The shell commands that prepare a throwaway root for the demo catalogue
// bound at builtCatalogueInside: its copy at catalogueInside; apt giving up at
// once on the machine's mirrors, out of reach there; and no sources.list, so
// the installer writes a list file of its own and has no index to refresh
// when it takes it back (a fresh Debian's sources stand in sources.list: they
// move to sources.list.d). With `keyringInRcFile` the installer finds the
// repository's keyring through root's rc file, as scripts/demo sets it.
inline std::string demoRootSetUp(bool keyringInRcFile)
{
    std::string commands = std::string("cp -R ") + builtCatalogueInside + " " + catalogueInside;
    if (keyringInRcFile)
        commands += std::string(" && printf 'APT_KEYRING=%s\\n' ") + catalogueInside +
                    "/plumwick/repo/keyring.gpg > /root/.quillmaterc && chmod 600 /root/.quillmaterc";
    return commands + " && printf 'Acquire::Retries \"0\";\\n' > /srv/apt-no-retries.conf"
                      " && { [ ! -e /etc/apt/sources.list ] ||"
                      " mv /etc/apt/sources.list /etc/apt/sources.list.d/brim-test-machine.list; }";
}

} // namespace test

#endif
