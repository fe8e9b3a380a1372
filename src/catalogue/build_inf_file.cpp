#include "catalogue/build_inf_file.h"

#include <memory>

#include "catalogue/build_inf_reader.h"
#include "catalogue/catalogue_hooks.h"
#include "catalogue/descriptor_document.h"
#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/tinybind.h"

const char* const BuildInfFile::includeComponentName = "dummy_component_name_for_include";

namespace {

// The product section is optional: whatever it lacks leaves its fields empty.
void readProduct(BuildInfFile& inf, const tinybind::ChildElement& root)
{
    try {
        tinybind::ChildElement product = tinybind::childElement(root, "product");
        inf._product_id = tinybind::getAttribute(product, "id");
        for (tinybind::ChildIterator it(product, "keypackages"); !it.atEnd(); ++it) {
            std::vector<std::string> keys;
            for (tinybind::ChildIterator key(*it, "keypackage"); !key.atEnd(); ++key)
                keys.push_back(tinybind::getText(*key));
            inf._keypackages.push_back(keys);
            for (tinybind::ChildIterator code(*it, "upgrade_code"); !code.atEnd(); ++code)
                inf._upgrade_codes.push_back(tinybind::getText(*code));
            for (tinybind::ChildIterator code(*it, "product_code"); !code.atEnd(); ++code)
                inf._product_codes.push_back(tinybind::getText(*code));
        }
        tinybind::ChildElement release = tinybind::childElement(product, "release");
        inf._release_id = tinybind::getAttribute(release, "id");
        inf._release_name = tinybind::getAttribute(release, "name");
        inf._release_version = tinybind::getAttribute(release, "version");
        inf._upgrade_allowed_from = tinybind::getAttribute(release, "upgrade_allowed_from");
        inf._parameters_file = tinybind::getAttribute(release, "parameters_file");
    } catch (const tinybind::err& e) {
        LogRecord(1) << "Warning: There is some error during read optional config section 'product': " << e.text
                     << std::endl;
    }
}

bool isYes(const std::string& value)
{
    return value == "yes" || value == "true";
}

void releasePackages(BuildInfFile& inf)
{
    buildinf::freePackages(inf._update_packages);
    buildinf::freePackages(inf._thirdparty_packages);
    for (const boost::shared_ptr<BuildInfFile::component_t>& component : inf._components) {
        buildinf::freePackages(component->bootstrap_packages);
        buildinf::freePackages(component->packages);
    }
}

error catalogueError()
{
    return error(errkind::broken_data);
}

} // namespace

BuildInfFile::BuildInfFile(const std::string& path, const std::string& displayName)
    : _display_name(displayName), _repodata(false), _send_feedback(false), _uninstall_support(false)
{
    if (path.empty())
        throw catalogueError() << Messages::getMessage("err_inf_fname");
    LogRecord(3) << "Load and parse component list from " << path << std::endl;

    const std::unique_ptr<tinybind::Document> document = loadDescriptorDocument(path, "err_config_parse");
    TiXmlElement* rootElement = document->RootElement();
    if (!rootElement)
        throw catalogueError() << formatMessage("err_inf3_root", path);
    cataloguehooks::requiredInstallerCheck()(*rootElement);
    if (rootElement->ValueStr() != "build" && rootElement->ValueStr() != "build_1")
        throw catalogueError() << formatMessage("err_binf3_build", path);
    const tinybind::ChildElement root(rootElement);

    _os_name = buildinf::required(root, "os_name");
    _os_vendor = buildinf::required(root, "os_vendor");
    _os_version = buildinf::required(root, "os_version");
    _os_arch = buildinf::required(root, "os_arch");
    _environment = buildinf::required(root, "environment");
    _os_release_name = tinybind::getAttribute(root, "os_release_name");
    _jorm_template_prefix = tinybind::getAttribute(root, "jorm-template-prefix");
    _jorm_template_suffix = tinybind::getAttribute(root, "jorm-template-suffix");
    _deprecated = tinybind::getAttribute(root, "deprecated");
    _repodata = tinybind::getAttribute(root, "repodata") == "yes";
    const tinybind::ChildElement yum = buildinf::first(root, "yum");
    if (yum.element) {
        _yum_source = buildinf::required(yum, "source");
        _yum_minimal_version = buildinf::required(yum, "minimal_version");
    }

    readProduct(*this, root);
    if (yum.element)
        LogRecord(3) << "DEBUG: release " << _release_id << " have facilities for install/update and use yum.\n";

    _build_dir = buildinf::required(root, "build_dir");
    _headers_file = tinybind::getAttribute(root, "headers_file");

    try {
        try {
            buildinf::readComponents(*this, root);
            buildinf::readInstTypes(*this, root);
            buildinf::readGroups(*this, root);
            buildinf::readDiskSpace(*this, root);
            buildinf::readUpdates(*this, root);
            buildinf::readThirdparty(*this, root);
            buildinf::readNameLists(*this, root);
            buildinf::checkDebianNames(*this);
            _send_feedback = isYes(tinybind::getAttribute(root, "send_feedback"));
            _uninstall_support = isYes(tinybind::getAttribute(root, "uninstall_support"));
        } catch (error& e) {
            // A line that ends its sentence gets no second period.
            const std::string& last = e.lines().back();
            e << (!last.empty() && last.back() == '.' ? " " : ". ") << "Error while parse " << path;
            throw;
        }

        _apt_repository = tinybind::getAttribute(root, "apt_repository");
        _apt_source = tinybind::getAttribute(root, "apt_source");
        if (_os_vendor == "FreeBSD")
            buildinf::readPorts(*this, root);
    } catch (...) {
        // No holder will ever see these packages.
        releasePackages(*this);
        throw;
    }
}
