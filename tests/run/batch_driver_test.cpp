// The batch command line over a small local catalogue of script packages, run
// through the installer binary. Inside the run's namespaces a temporary folder
// stands in for /var: its dpkg status file says what is installed, and the
// feedback flags land there. Nothing is ever installed: every case stops
// before a package is fetched, or fails to fetch it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <unistd.h>

#include "common/messages.h"
#include "support/installer_run.h"
#include "support/temp_dir.h"

namespace {

const char* const productList = R"(<?xml version="1.0" encoding="UTF-8"?>
<vendors>
  <vendor name="Fixture Works">
    <products>
      <product id="fixture" name="Fixture Suite" reference="fixture/product.inf3"/>
    </products>
  </vendor>
</vendors>
)";

const char* const productDescriptor = R"(<?xml version="1.0" encoding="UTF-8"?>
<product id="fixture">
  <keypackages><keypackage>fixture-core</keypackage></keypackages>
  <release id="fixture-1.0" name="Fixture Suite 1.0" version="1.0" upgrade_allowed_from="1.0" tags="release">
    <build os_name="Linux" os_vendor="Debian" os_version="12" os_arch="x86_64" config="debian12-1.0.inf3"/>
  </release>
</product>
)";

// The base component's checker fails critically; "kern" carries a kernel.
const char* const buildDescriptor = R"(<?xml version="1.0" encoding="UTF-8"?>
<build os_name="Linux" os_vendor="Debian" os_version="12" os_arch="x86_64" environment="" build_dir="files">
  <product id="fixture">
    <keypackages><keypackage>fixture-core</keypackage></keypackages>
    <release id="fixture-1.0" name="Fixture Suite 1.0" version="1.0" upgrade_allowed_from="1.0"/>
  </product>
  <component name="base" description="Fixture core">
    <keypackages><keypackage name="fixture-core"/></keypackages>
    <examine scope="pre_install" name="core-check" script="checks/critical.sh"/>
    <package name="fixture-core" file="fixture-core_v1.0_build1_os_Debian_12_x86_64.sh" version="1.0" release="1"
             arch="x86_64" md5="" buildtime="0" size="0"/>
  </component>
  <component name="kern" description="Fixture kernel">
    <keypackages><keypackage name="kernel"/></keypackages>
    <package name="kernel" file="kernel_v1.0_build1_os_Debian_12_x86_64.sh" version="1.0" release="1"
             arch="x86_64" md5="" buildtime="0" size="0"/>
  </component>
  <installation_types>
    <type name="typical" description="Core only"><component>base</component></type>
  </installation_types>
</build>
)";

const char* const criticalChecker = "#!/bin/sh\necho 'the fixture refuses' >&2\nexit 2\n";

// The dpkg status of the stand-in /var: one package, or the core of the
// fixture product too.
std::string dpkgStatus(bool productInstalled)
{
    std::string status = "Package: base-files\nStatus: install ok installed\nVersion: 12.4\nArchitecture: amd64\n"
                         "Maintainer: nobody\nDescription: fixture\n\n";
    if (productInstalled)
        status += "Package: fixture-core\nStatus: install ok installed\nVersion: 1.0-1\nArchitecture: amd64\n"
                  "Maintainer: nobody\nDescription: fixture\n\n";
    return status;
}

class BatchDriver : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!test::InstallerRun::available())
            GTEST_SKIP() << "needs a private mount namespace (root)";
        Messages::init();
        installer.setup = "mount --bind /tmp/var /var";
        // The catalogue lives in the stand-in /tmp, where the run sees it.
        for (const char* folder : {"catalogue/fixture/checks", "var/lib/dpkg/info", "var/lib/dpkg/updates", "var/brimcore"})
            boost::filesystem::create_directories(installer.tmpFile(folder));
        installer.root.write("catalogue/products.inf3", productList);
        installer.root.write("catalogue/fixture/product.inf3", productDescriptor);
        installer.root.write("catalogue/fixture/debian12-1.0.inf3", buildDescriptor);
        installer.root.write("catalogue/fixture/checks/critical.sh", criticalChecker);
        std::system(("chmod 755 " + installer.tmpFile("catalogue/fixture/checks/critical.sh")).c_str());
        installer.root.write("var/lib/dpkg/available", "");
        setInstalled(false);
    }

    void setInstalled(bool productInstalled) { installer.root.write("var/lib/dpkg/status", dpkgStatus(productInstalled)); }

    // A batch run over the fixture catalogue on Debian 12.
    test::InstallerRun::Result batch(const std::string& arguments)
    {
        return installer.run("--source /tmp/catalogue/ --target /tmp/target --override-os-name Linux "
                             "--override-os-vendor Debian --override-os-version 12 --override-os-arch x86_64 " +
                                 arguments,
                             "LC_ALL=C");
    }

    std::string log() const { return installer.readTmp("quillmate3.log"); }
    // Everything a run left, for the failure messages.
    std::string seen(const test::InstallerRun::Result& result) const
    {
        return "stdout:\n" + result.out + "\nstderr:\n" + result.err + "\nlog:\n" + log();
    }

    static bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
    static std::string message(const char* id) { return Messages::getMessage(id); }

    test::InstallerRun installer;
};

const char* const latest = "--select-product-id fixture --select-release-latest ";

TEST_F(BatchDriver, FeedbackCommandsWriteTheirFilesWithoutLoadingAnything)
{
    // The source does not exist: a command that loaded anything would fail.
    const char* const nowhere = "--source /tmp/nowhere/ ";
    auto enabled = installer.run(std::string(nowhere) + "--enable-feedback", "LC_ALL=C");
    EXPECT_EQ(enabled.status, 0) << seen(enabled);
    EXPECT_TRUE(boost::filesystem::exists(installer.tmpFile("var/brimcore/feedback-enabled")));

    auto disabled = installer.run(std::string(nowhere) + "--disable-feedback", "LC_ALL=C");
    EXPECT_EQ(disabled.status, 0) << seen(disabled);
    EXPECT_TRUE(boost::filesystem::exists(installer.tmpFile("var/brimcore/feedback-disabled")));
    EXPECT_FALSE(boost::filesystem::exists(installer.tmpFile("var/brimcore/feedback-enabled")));

    auto product = installer.run(std::string(nowhere) + "--set-feedback-product fixture", "LC_ALL=C");
    EXPECT_EQ(product.status, 0) << seen(product);
    EXPECT_EQ(installer.readTmp("var/brimcore/feedback-product"), "fixture");
    EXPECT_FALSE(has(log(), "nowhere/products.inf3")) << log();
}

TEST_F(BatchDriver, AFailedFeedbackWriteIsAnError)
{
    // A file where the flag directory should be: nothing can be written there.
    std::system(("rmdir " + installer.tmpFile("var/brimcore")).c_str());
    installer.root.write("var/brimcore", "");
    for (const char* command : {"--enable-feedback", "--set-feedback-product fixture"}) {
        auto result = installer.run(command, "LC_ALL=C");
        EXPECT_EQ(result.status, 1) << command << "\n" << result.out;
        EXPECT_TRUE(has(result.out, "ERROR")) << command << "\n" << result.out;
    }
}

TEST_F(BatchDriver, CommandsWithoutAReleaseSelectionAreRefused)
{
    // --show-releases and --check-updates come with a selection of their own.
    for (const char* command : {"--show-components", "--show-installation-types", "--install-everything"}) {
        auto result = batch(command);
        EXPECT_EQ(result.status, 1) << command << "\n" << result.out;
        EXPECT_TRUE(has(result.out + result.err, message("releases_no_selected"))) << command << "\n" << result.out;
    }
    // The whole catalogue needs no selection.
    auto all = batch("--show-all-releases");
    EXPECT_EQ(all.status, 0) << seen(all);
    EXPECT_TRUE(has(all.out, "fixture-1.0")) << all.out;
}

TEST_F(BatchDriver, ShowReleasesListsEvenWhenTheSelectionCannotBeApplied)
{
    auto result = batch("--show-releases --select-product-id fixture --select-release-id fixture-9.9");
    EXPECT_EQ(result.status, 0) << seen(result);
    EXPECT_TRUE(has(result.out, "fixture-1.0")) << result.out;

    // Any other command fails on the same selection.
    auto components = batch("--show-components --select-product-id fixture --select-release-id fixture-9.9");
    EXPECT_EQ(components.status, 1) << seen(components);
}

TEST_F(BatchDriver, ListingsReachTheirData)
{
    auto components = batch(std::string(latest) + "--show-components");
    EXPECT_EQ(components.status, 0) << seen(components);
    EXPECT_TRUE(has(components.out, "base")) << components.out;
    EXPECT_TRUE(has(components.out, "kern")) << components.out;

    auto types = batch(std::string(latest) + "--show-installation-types");
    EXPECT_EQ(types.status, 0) << seen(types);
    EXPECT_TRUE(has(types.out, "typical")) << types.out;

    auto packages = batch(std::string(latest) + "--show-packages --install-component base --skip-components-check");
    EXPECT_EQ(packages.status, 0) << seen(packages);
    EXPECT_TRUE(has(packages.out, "fixture-core")) << packages.out;
    EXPECT_FALSE(has(packages.out, "kernel")) << packages.out;

    // Every component of the catalogue goes on to resolution.
    auto everything = batch(std::string(latest) + "--show-packages --install-everything --skip-components-check");
    EXPECT_EQ(everything.status, 0) << seen(everything);
    EXPECT_TRUE(has(everything.out, "fixture-core")) << everything.out;
    EXPECT_TRUE(has(everything.out, "kernel")) << everything.out;
}

TEST_F(BatchDriver, InstallationTypeOfAnInstalledProductIsRefused)
{
    setInstalled(true);
    auto result = batch("--select-product-id fixture --select-release-current --installation-type typical");
    EXPECT_EQ(result.status, 1) << seen(result);
    EXPECT_TRUE(has(result.out + result.err, message("err_no_inst_types"))) << result.out;
}

TEST_F(BatchDriver, NothingToChangeEndsWithSuccess)
{
    auto result = batch(std::string(latest) + "--upgrade-installed-components");
    EXPECT_EQ(result.status, 0) << seen(result);
    EXPECT_TRUE(has(result.out + result.err, message("components_allready_installed"))) << result.out;
    EXPECT_FALSE(has(result.out + result.err, message("install_ok"))) << result.out;
}

TEST_F(BatchDriver, DisabledMajorUpdatesInstallNothing)
{
    auto result = batch(std::string(latest) + "--install-component base --skip-components-check "
                                              "--disable-major-updates");
    EXPECT_EQ(result.status, 0) << seen(result);
    EXPECT_TRUE(has(result.out + result.err, message("major_updates_skipped"))) << result.out;
    EXPECT_FALSE(has(result.out + result.err, message("install_ok"))) << result.out;
}

TEST_F(BatchDriver, RemovePackageWithoutComponentRequestGoesOnToTheRemoval)
{
    // --disable-major-updates stops the run once the removal is resolved.
    setInstalled(true);
    auto result = batch("--select-product-id fixture --remove-package base-files --skip-components-check "
                        "--disable-major-updates");
    EXPECT_EQ(result.status, 0) << seen(result);
    EXPECT_FALSE(has(result.out + result.err, message("components_allready_installed"))) << result.out;
    EXPECT_TRUE(has(result.out + result.err, message("major_updates_skipped"))) << result.out;
}

TEST_F(BatchDriver, CriticalCheckerStopsTheRunUnlessChecksAreSkipped)
{
    const std::string request = std::string(latest) + "--install-component base --disable-major-updates ";
    auto checked = batch(request);
    EXPECT_EQ(checked.status, 1) << seen(checked);
    EXPECT_TRUE(has(checked.out + checked.err, message("examine_unpassed"))) << checked.out;
    EXPECT_TRUE(has(checked.out + checked.err, "the fixture refuses")) << checked.out;

    auto skipped = batch(request + "--skip-components-check");
    EXPECT_EQ(skipped.status, 0) << seen(skipped);
    EXPECT_FALSE(has(skipped.out + skipped.err, message("examine_unpassed"))) << skipped.out;
}

TEST_F(BatchDriver, KernelPackageNeedsItsOption)
{
    auto result = batch(std::string(latest) + "--install-component kern --skip-components-check");
    EXPECT_EQ(result.status, 1) << seen(result);
    EXPECT_TRUE(has(result.out + result.err, "--allow-kernel-install")) << result.out;
}

TEST_F(BatchDriver, TheProxyPasswordIsNeverLogged)
{
    auto result = batch(std::string(latest) + "--install-component base --skip-components-check "
                                              "--disable-major-updates --debug --proxy-host proxy --proxy-port 3128 "
                                              "--proxy-user someone --proxy-password pwLeak7");
    EXPECT_EQ(result.status, 0) << seen(result);
    EXPECT_FALSE(has(result.out + result.err + log(), "pwLeak7")) << log();
}

// The machine's host name, as the run finds it.
std::string machineHostname()
{
    char name[256] = {};
    gethostname(name, sizeof name - 1);
    return name;
}

// A failing host-name check is a warning, and every program the run starts
// learns of it; the run goes on to the examination all the same. The run's
// private network has no interface up, so the wildcard address is the one
// that a resolving name can be bound to there on every kernel.
TEST_F(BatchDriver, AFailedHostNameCheckIsAWarningThatChildrenSee)
{
    const std::string host = machineHostname();
    ASSERT_FALSE(host.empty());
    struct Case {
        const char* what;
        std::string hosts;
        const char* detail;
    } cases[] = {
        {"resolves to a bindable address", "0.0.0.0 " + host + "\n", nullptr},
        {"does not resolve", "127.0.0.1 localhost\n", "Can't detect host "},
    };
    installer.root.write("nsswitch.conf", "hosts: files\n");
    // A minimal system may have no /etc/hosts to mount over: the run's own
    // copy of /etc (an overlay in its namespace) gets one.
    installer.setup += " && { [ -e /etc/hosts ] || { mkdir -p /tmp/etc-up /tmp/etc-work && mount -t overlay overlay"
                       " -o lowerdir=/etc,upperdir=/tmp/etc-up,workdir=/tmp/etc-work /etc && touch /etc/hosts; }; }"
                       " && mount --bind /tmp/hosts /etc/hosts && mount --bind /tmp/nsswitch.conf /etc/nsswitch.conf";
    // The base component's checker says what it was handed, then fails.
    installer.root.write("catalogue/fixture/checks/critical.sh",
                         "#!/bin/sh\necho \"hostname checking off: ${ORVANE_DISABLE_HOSTNAME_CHECKING:-no}\" >&2\n"
                         "exit 2\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        installer.root.write("hosts", c.hosts);
        auto result = batch(std::string(latest) + "--install-component base --disable-major-updates");
        const std::string text = result.out + result.err;
        EXPECT_EQ(result.status, 1) << seen(result);
        EXPECT_TRUE(has(text, message("examine_unpassed"))) << text;
        const bool warned = has(text, "Warning: Host name check failed.\n");
        EXPECT_EQ(warned, c.detail != nullptr) << text;
        if (c.detail) {
            EXPECT_TRUE(has(text, "Warning: Host name check failed.\n" + std::string(c.detail))) << text;
            EXPECT_TRUE(has(text, "the product will not be installed properly.\n")) << text;
        }
        EXPECT_TRUE(has(text, std::string("hostname checking off: ") + (c.detail ? "1" : "no"))) << text;
    }
}

// The space the build asks for is reported per file system before the
// installation; a shortage is reported but stops nothing. Each run here
// goes on to fetch the fixture's package, which does not exist, and fails
// there. The report sender that an installation puts in place lands in a
// private /usr/local.
TEST_F(BatchDriver, TheDiskSpaceReportOnlyInforms)
{
    installer.setup += " && mount -t tmpfs tmpfs /usr/local";
    struct Case {
        const char* what;
        const char* tmpMiB;
        const char* options;
        std::vector<std::string> report;
        bool shortage;
    } cases[] = {
        {"enough", "5", "", {"Following amount of diskpace required in directories:\n/tmp: 5.00 Mb.\n/var: 3.00 Mb.\n"
                             "Total required: 8.00 Mb, available "}, false},
        {"short", "999999999", "", {"/tmp: 999999999.00 Mb.\n/var: 3.00 Mb.\nTotal required: 1000000002.00 Mb, "
                                    "available ", "You need to free up "}, true},
        {"not checked", "999999999", "--no-space-check ", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string descriptor = buildDescriptor;
        const std::string end = "</build>";
        descriptor.insert(descriptor.rfind(end), std::string("  <diskspace><directory_use path=\"/tmp\" value=\"") +
                                                     c.tmpMiB + "\"/><directory_use path=\"/var\" value=\"3\"/>"
                                                     "</diskspace>\n");
        installer.root.write("catalogue/fixture/debian12-1.0.inf3", descriptor);
        auto result = batch(std::string(latest) + "--install-component base --skip-components-check " + c.options);
        EXPECT_EQ(result.status, 1) << seen(result);
        for (const std::string& part : c.report)
            EXPECT_TRUE(has(result.out, part)) << result.out;
        EXPECT_EQ(has(result.out + result.err, "diskpace required"), !c.report.empty()) << result.out;
        EXPECT_EQ(has(result.out, "You need to free up "), c.shortage) << result.out;
        // The run went on to the package, past the report.
        EXPECT_TRUE(has(result.out + result.err + log(), "fixture-core_v1.0_build1_os_Debian_12_x86_64.sh"))
            << seen(result);
        EXPECT_FALSE(has(result.out + result.err, message("install_ok"))) << result.out;
    }
}

} // namespace
