// The product's sections in yum's repository file.
#include "configurators/yum_configurator.h"

#include "catalogue/build.h"
#include "catalogue/build_inf_file.h"
#include "common/error.h"
#include "common/error_kinds.h"
#include "common/messages.h"
#include "common/quoting.h"
#include "common/secret_mask.h"
#include "sources/build_tree_source.h"
#include "sources/source_manager.h"

namespace {

const char* const header = "\n"
                           "## This is temporary appended by Brimcore from Dravik for \n"
                           "## specify source of product's packages for yum.\n";

// yum reads the file line by line: a line break would add a line of the
// catalogue's making (another key, another section).
void refuseLineBreak(const std::string& text)
{
    if (text.find_first_of("\r\n") != std::string::npos)
        throw error(errkind::broken_data) << formatMessage("err_yum_source_break", quoteC(maskUrlCredentials(text)));
}

} // namespace

const char* YumConfigurator::kindWord(char kind)
{
    switch (kind) {
    case 'b': return "dist";
    case 't': return "thirdparty";
    default: return "unkn";
    }
}

std::string YumConfigurator::repositoryFileText(std::set<std::string>& ids) const
{
    std::string text = header;
    for (const boost::shared_ptr<Source>& entry : sourceManager->getSources()) {
        const BuildTreeSource* tree = dynamic_cast<const BuildTreeSource*>(entry.get());
        if (!tree || tree->treeKind() == 'u')
            continue;
        const std::string name = tree->treeBuild()->_inf->_release_id;
        std::string url = tree->location();
        refuseLineBreak(name);
        refuseLineBreak(url);
        if (!url.empty() && url[0] == '/')
            url = "file://" + url;
        const std::string kind = kindWord(tree->treeKind());
        const std::string id = name + "-" + kind;
        if (!ids.insert(id).second)
            continue;
        text += "[" + id + "]\n"
                "name=Brimcore product " + name + " " + kind + "\n"
                "baseurl=" + url + "\n"
                "enabled=0\n"
                "gpgcheck=0\n"
                "\n";
    }
    return text;
}
