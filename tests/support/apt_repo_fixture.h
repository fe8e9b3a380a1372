#ifndef BRIM_TESTS_SUPPORT_APT_REPO_FIXTURE_H
#define BRIM_TESTS_SUPPORT_APT_REPO_FIXTURE_H

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <boost/filesystem.hpp>

#include "support/temp_dir.h"

namespace test {

// A signed local APT repository of toy packages, made with dpkg-deb,
// dpkg-scanpackages and gpg (a throwaway GNUPGHOME, removed again). Layout
// under `path()`: pool/*.deb, dists/<suite>/Release, InRelease and
// Release.gpg, dists/<suite>/main/binary-<arch>/Packages(.gz), and the public
// key as a binary keyring `keyring.gpg` for a signed-by option. Everything is
// world-readable, so apt's unprivileged download user can read it.
//
// The default toys: toy-lib 1.0-1; toy-app 1.0-1 and 2.0-1 (each depends on
// toy-lib); toy-post 1.0-1, whose postinst writes "/var/lib/toy-post/stamp".
// Building fails with std::runtime_error naming the step.
class AptRepoFixture {
public:
    struct Toy {
        std::string name;
        std::string version;
        std::string depends;  // a Depends field, may be empty
        std::string postinst; // a shell script body, may be empty
    };

    static std::vector<Toy> defaultToys()
    {
        return {
            {"toy-lib", "1.0-1", "", ""},
            {"toy-app", "1.0-1", "toy-lib", ""},
            {"toy-app", "2.0-1", "toy-lib (>= 1.0)", ""},
            {"toy-post", "1.0-1", "",
             "mkdir -p /var/lib/toy-post\necho \"configured $2\" > /var/lib/toy-post/stamp\n"},
        };
    }

    explicit AptRepoFixture(const std::vector<Toy>& toys = defaultToys(), const std::string& suite = "toy")
        : suite_(suite)
    {
        const std::string repo = path();
        ::chmod(dir_.path().c_str(), 0755);
        boost::filesystem::create_directories(repo + "/pool");
        const std::string arch = output("dpkg --print-architecture");
        arch_ = arch.substr(0, arch.find('\n'));
        for (const Toy& toy : toys)
            buildDeb(toy);
        const std::string dist = "dists/" + suite_;
        const std::string index = dist + "/main/binary-" + arch_;
        shell("cd " + repo + " && mkdir -p " + index + " && dpkg-scanpackages --multiversion pool > " + index +
                  "/Packages 2>/dev/null && gzip -9nk " + index + "/Packages",
              "index the packages");
        writeRelease(dist);
        sign(dist);
        shell("chmod -R a+rX " + repo, "open the repository to apt's download user");
    }

    // The repository's directory (on the machine).
    std::string path() const { return dir_.file("repo"); }
    std::string keyring() const { return path() + "/keyring.gpg"; }
    const std::string& suite() const { return suite_; }
    const std::string& arch() const { return arch_; }

    // A one-line source entry for the repository seen at `where` (e.g. inside a root).
    std::string sourceLine(const std::string& where, const std::string& keyringAt) const
    {
        return "deb [signed-by=" + keyringAt + "] file://" + where + " " + suite_ + " main";
    }

private:
    AptRepoFixture(const AptRepoFixture&) = delete;
    AptRepoFixture& operator=(const AptRepoFixture&) = delete;

    static void shell(const std::string& command, const std::string& step)
    {
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("toy repository: cannot " + step + " (" + command + ")");
    }

    std::string output(const std::string& command) const
    {
        shell(command + " > " + dir_.file("out"), command);
        return dir_.read("out");
    }

    void buildDeb(const Toy& toy)
    {
        const std::string tree = dir_.file("build/" + toy.name + "_" + toy.version);
        boost::filesystem::create_directories(tree + "/DEBIAN");
        boost::filesystem::create_directories(tree + "/usr/share/" + toy.name);
        std::string control = "Package: " + toy.name + "\nVersion: " + toy.version +
                              "\nArchitecture: all\nMaintainer: Toy Maker <toy@example.invalid>\n";
        if (!toy.depends.empty())
            control += "Depends: " + toy.depends + "\n";
        control += "Section: misc\nPriority: optional\nDescription: toy package for installer tests\n";
        writeFile(tree + "/DEBIAN/control", control);
        writeFile(tree + "/usr/share/" + toy.name + "/version", toy.version + "\n");
        if (!toy.postinst.empty()) {
            writeFile(tree + "/DEBIAN/postinst", "#!/bin/sh\nset -e\n" + toy.postinst);
            ::chmod((tree + "/DEBIAN/postinst").c_str(), 0755);
        }
        shell("dpkg-deb --root-owner-group --build " + tree + " " + path() + "/pool/" + toy.name + "_" + toy.version +
                  "_all.deb >/dev/null",
              "build " + toy.name + " " + toy.version);
    }

    void writeRelease(const std::string& dist) const
    {
        const std::string repo = path();
        std::string release = "Origin: Toy\nLabel: Toy\nSuite: " + suite_ + "\nCodename: " + suite_ +
                              "\nDate: " + output("LC_ALL=C date -u -R") + "Architectures: " + arch_ +
                              " all\nComponents: main\nDescription: toy packages for installer tests\n";
        for (const char* sum : {"MD5Sum", "SHA256"}) {
            const std::string tool = std::string(sum) == "MD5Sum" ? "md5sum" : "sha256sum";
            release += std::string(sum) + ":\n";
            for (const char* name : {"Packages", "Packages.gz"}) {
                const std::string relative = "main/binary-" + arch_ + "/" + name;
                const std::string file = repo + "/" + dist + "/" + relative;
                std::string sumText = output(tool + " " + file);
                sumText = sumText.substr(0, sumText.find(' '));
                release += " " + sumText + " " + std::to_string(boost::filesystem::file_size(file)) + " " +
                           relative + "\n";
            }
        }
        writeFile(repo + "/" + dist + "/Release", release);
    }

    void sign(const std::string& dist) const
    {
        const std::string home = dir_.file("gnupg");
        boost::filesystem::create_directory(home);
        ::chmod(home.c_str(), 0700);
        const std::string gpg = "gpg --batch --quiet --homedir " + home + " --pinentry-mode loopback --passphrase ''";
        const std::string release = path() + "/" + dist + "/Release";
        std::string failure;
        try {
            shell(gpg + " --quick-gen-key 'Toy Repository <toy@example.invalid>' ed25519 sign never 2>/dev/null",
                  "make the signing key");
            shell(gpg + " --clearsign -o " + path() + "/" + dist + "/InRelease " + release, "sign InRelease");
            shell(gpg + " --detach-sign --armor -o " + release + ".gpg " + release, "sign Release");
            shell(gpg + " --export > " + keyring(), "export the public key");
        } catch (const std::runtime_error& e) {
            failure = e.what();
        }
        // The agent gpg started must not outlive the throwaway home.
        std::system(("gpgconf --homedir " + home + " --kill all >/dev/null 2>&1").c_str());
        boost::system::error_code ec;
        boost::filesystem::remove_all(home, ec);
        if (!failure.empty())
            throw std::runtime_error(failure);
    }

    static void writeFile(const std::string& file, const std::string& content)
    {
        std::ofstream out(file.c_str(), std::ios::binary);
        out << content;
        if (!out)
            throw std::runtime_error("toy repository: cannot write " + file);
    }

    TempDir dir_;
    std::string suite_;
    std::string arch_;
};

} // namespace test

#endif
