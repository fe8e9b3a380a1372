#include "configurators/bsd_ports_configurator.h"

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/fileops.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/path_text.h"
#include "common/shell_quote.h"
#include "system/popen_reader.h"

namespace {

// The extraction directory's ports archive root: the parent of its "ports"
// directory when that parent also has "local".
void findTemplateRoot(const std::list<std::string>& extracted, const std::string& name)
{
    for (const std::string& entry : extracted) {
        try {
            const std::string line = getCommandOutputNonEmpty(
                "exec find " + quoteShellIfNeeded(entry) + " -maxdepth 2 -name ports -type d", "");
            if (line.empty())
                continue;
            const std::string candidate = getDirName(line);
            if (fileops::exists(candidate + "/local")) {
                BSDPortsConfigurator::template_root = candidate;
                return;
            }
        } catch (error& e) {
            e.nextPart(errkind::broken_data) << formatMessage("err_ports_no_template", name);
            throw;
        }
    }
}

} // namespace

std::string BSDPortsConfigurator::getTemplatePath(const std::string& name)
{
    LogRecord(3) << "Get full path for template " << name << std::endl;
    if (name.empty())
        throw internalError(__FILE__, __LINE__);

    if (ports_common_installed) {
        const std::string path = rootPath("usr" + name);
        if (fileops::exists(path)) {
            LogRecord(3) << "return " << path << " as existing file" << std::endl;
            return path;
        }
        LogRecord(1) << "Warning: hqt-ports-common present in system, but file " << path << " is not exists"
                     << std::endl;
    }

    // A root that an earlier configurator's restore removed is searched anew:
    // a later run of the same process has its own extractions.
    if (!template_root.empty() && !fileops::is_directory(template_root))
        template_root.clear();
    if (template_root.empty())
        findTemplateRoot(extracted_product, name);
    if (template_root.empty())
        throw error(errkind::broken_data)
            << "Can't find any ports archive in build with 'local' directory (where I can get templates?)";

    const std::string path = template_root + name;
    if (fileops::exists(path) && !fileops::is_directory(path))
        return path;
    throw error(errkind::broken_data) << "Can't find template for '" << name << "' in product's ports archive";
}
