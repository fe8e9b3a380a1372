// Installing yum as a product of its own from a toy catalogue, with rpm
// keeping its database under a private HOME.
#include <memory>
#include <string>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "common/error.h"
#include "common/options.h"
#include "configurators/yum_configurator.h"
#include "packages/package.h"
#include "packages/shell_output.h"
#include "params/param_manager.h"
#include "resolver/fixture_source.h"
#include "resolver/repository.h"
#include "sources/source_manager.h"
#include "sources/system_reader_env.h"
#include "sources/update_tree_fixture.h"
#include "support/failure.h"
#include "system/opsys.h"

namespace {

// The headers file's record of the package file at `path`.
std::string headersRecord(const std::string& path, const std::string& file)
{
    std::unique_ptr<Package> package(Package::create("yum", "3.2.29-1", file));
    package->setType('b');
    package->setArch("noarch");
    package->setMD5(test::shellOutput("md5sum '" + path + "' | cut -d' ' -f1").substr(0, 32));
    package->setSize(std::to_string(boost::filesystem::file_size(path)));
    return test::dumpedRecord(*package);
}

const char* const productList = R"(<?xml version="1.0" encoding="UTF-8"?>
<vendors><vendor name="Toy"><products>
  <product id="yum" name="Yum" reference="yum/product.inf3"/>
</products></vendor></vendors>
)";

const char* const productDescriptor = R"(<?xml version="1.0" encoding="UTF-8"?>
<product id="yum">
  <keypackages><keypackage>yum</keypackage></keypackages>
  <release id="yum-3.2.29" name="Yum 3.2.29" version="3.2.29" upgrade_allowed_from="3.0" tags="release">
    <build os_name="Linux" os_vendor="CentOS" os_version="5.8" os_arch="x86_64" config="centos5.inf3"/>
  </release>
</product>
)";

// The component carries a setting: a parameter manager made for it would
// write its answer into the saved answers.
const char* const buildDescriptor = R"(<?xml version="1.0" encoding="UTF-8"?>
<build os_name="Linux" os_vendor="CentOS" os_version="5.8" os_arch="x86_64" environment="" build_dir="rpms"
       headers_file="headers.gz">
  <product id="yum">
    <keypackages><keypackage>yum</keypackage></keypackages>
    <release id="yum-3.2.29" name="Yum 3.2.29" version="3.2.29" upgrade_allowed_from="3.0"/>
  </product>
  <component name="base" description="Yum">
    <keypackages><keypackage name="yum"/></keypackages>
    <package name="yum" file="yum-3.2.29-1.noarch.rpm" version="3.2.29" release="1" arch="noarch" md5=""
             buildtime="0" size="0">
      <settings>
        <setting id="yum_toy" type="string" default-value="from the yum catalogue"><name>Toy</name></setting>
      </settings>
    </package>
  </component>
  <installation_types>
    <type name="typical" description="Yum"><component>base</component></type>
  </installation_types>
</build>
)";

TEST(YumCatalogueInstallTest, InstallsTheLatestYumAndLeavesTheRunsParametersAlone)
{
    test::SystemReaderEnv env;
    const std::string home = env.dir.file("home");
    const std::string catalogue = env.dir.file("catalogue");
    const std::string installed = env.dir.file("installed");
    boost::filesystem::create_directories(home + "/.quillmate");
    boost::filesystem::create_directories(catalogue + "/yum/rpms");
    test::ScopedEnv homeVariable("HOME", home);
    Options::reset();
    Options::instance().target = env.dir.file("downloads");
    boost::filesystem::create_directories(Options::instance().target);

    env.dir.write("catalogue/products.inf3", productList);
    env.dir.write("catalogue/yum/product.inf3", productDescriptor);
    env.dir.write("catalogue/yum/centos5.inf3", buildDescriptor);
    env.dir.write("yum.spec", "Name: yum\nVersion: 3.2.29\nRelease: 1\nSummary: t\nLicense: none\nBuildArch: noarch\n"
                              "AutoReqProv: no\n%description\nt\n%install\nmkdir -p %{buildroot}" +
                                  installed + "\necho 3.2.29 > %{buildroot}" + installed + "/yum\n%files\n" +
                                  installed + "/yum\n");
    test::shellOutput("rpmbuild -bb --quiet --define '_topdir " + env.dir.file("top") + "' '" +
                      env.dir.file("yum.spec") + "' 2>&1 && cp " + env.dir.file("top") +
                      "/RPMS/noarch/yum-3.2.29-1.noarch.rpm " + catalogue + "/yum/rpms/");

    const std::string rpm = catalogue + "/yum/rpms/yum-3.2.29-1.noarch.rpm";
    env.dir.write("headers", headersRecord(rpm, "yum-3.2.29-1.noarch.rpm"));
    test::shellOutput("gzip -c '" + env.dir.file("headers") + "' > '" + catalogue + "/yum/rpms/headers.gz'");

    const std::string answers = "[fixture]\nsite_title=the run's own\n";
    env.dir.write("home/.quillmate/options.ini", answers);
    ParamManager runsOwn;

    Repository repository;
    test::FixtureSource reloads(&repository);
    SourceManager sources(&repository);
    sources.setYumSource(catalogue + "/products.inf3", "3.2.29");
    YumConfigurator yum("", &sources, &repository);
    yum.opsys = Opsys("Linux", "CentOS", "5.8", "x86_64", "");
    yum.systemPackagesCache = env.dir.file("packages.cache");

    EXPECT_EQ(test::failureOf([&] { yum.checkYum(); }), "no failure");
    EXPECT_EQ(test::shellOutput("HOME='" + home + "' rpm -q yum 2>&1"), "yum-3.2.29-1.noarch\n");
    EXPECT_EQ(env.dir.read("installed/yum"), "3.2.29\n");
    EXPECT_EQ(ParamManager::instance, &runsOwn);
    EXPECT_EQ(env.dir.read("home/.quillmate/options.ini"), answers);
}

} // namespace
