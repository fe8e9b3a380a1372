#include "microupdates/micro_update_manager.h"

#include <exception>

#include "catalogue/build.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "common/conversions.h"
#include "common/error.h"
#include "common/log.h"
#include "common/tinybind.h"
#include "microupdates/mu_entity_cmd.h"
#include "microupdates/mu_entity_file.h"
#include "system/file_fetcher.h"

namespace {

// A broken patch list: repository class, nothing to retry, stable, needs support.
error patchListError()
{
    return error(error::e_repository, error::r_none, error::s_stable, error::su_need);
}

// Relative, not empty, and without a ".." component.
bool isSafeRelativeName(const std::string& name)
{
    if (name.empty() || name[0] == '/')
        return false;
    std::string::size_type start = 0;
    while (start <= name.size()) {
        std::string::size_type end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

// "true" sets the bit, "false" clears it, anything else leaves it alone.
void flag(TiXmlElement* element, const char* attribute, unsigned bit, unsigned& setMask, unsigned& clearMask)
{
    if (!element)
        return;
    const std::string value = tinybind::getAttribute(element, attribute);
    if (value == "true")
        setMask |= bit;
    else if (value == "false")
        clearMask |= bit;
}

} // namespace

void MicroUpdateManager::loadPatchLists(const Build& build)
{
    for (const std::string& location : build._patches)
        parseUrl(build, location);
}

void MicroUpdateManager::parseUrl(const Build& build, const std::string& location)
{
    LogRecord(3) << "MicroUpdateManager::parseUrl: " << location << std::endl;
    try {
        const std::string local = fetcher->getFile(location, std::string(), FileKind::patchList);
        tinybind::Document document(local);
        TiXmlElement* root = tinybind::checkRootElement(document, "patches");

        const std::string::size_type slash = location.rfind('/');
        const std::string patchDir = (slash == std::string::npos ? std::string() : location.substr(0, slash)) + "/";

        for (tinybind::ChildIterator product(root, "product"); !product.atEnd(); ++product) {
            std::string id;
            std::string version;
            if (!productMatches((*product).element, build, id, version)) {
                LogRecord(2) << "Skipping the patch from " + location + " for " + id + " version " + version +
                                    " because it is incompatible with "
                             << build << std::endl;
                continue;
            }
            for (tinybind::ChildIterator element(*product, "patch"); !element.atEnd(); ++element) {
                boost::shared_ptr<MUPatch> patch(new MUPatch(
                    id, version, tinybind::getAttribute(*element, "version"),
                    tinybind::getAttribute(*element, "timestamp"),
                    stringToBool(tinybind::getAttribute(*element, "security")),
                    stringToBool(tinybind::getAttribute(*element, "forced")), tinybind::getAttribute(*element, "type")));
                parsePatchFile(patch, (*element).element, patchDir);
                productPatches(id, version).patches.insert(patch);
            }
        }
    } catch (const error& e) {
        LogRecord(0) << "Unable to process patch config: " + location + ": " + e.getText() << std::endl;
    }
}

bool MicroUpdateManager::productMatches(TiXmlElement* product, const Build& build, std::string& id,
                                        std::string& version) const
{
    id = tinybind::getAttribute(product, "id");
    version = tinybind::getAttribute(product, "version");
    const Release* release = build._parent.get();
    if (!release || !release->_product || id != release->_product->_id)
        return false;
    return Version(version) == release->_version;
}

void MicroUpdateManager::parsePatchFile(const boost::shared_ptr<MUPatch>& patch, TiXmlElement* patchElement,
                                        const std::string& patchDir)
{
    if (!patchElement->FirstChild())
        return;
    TiXmlElement* package = patchElement->FirstChildElement("package");
    if (!package)
        throw internalError("MicroUpdateManager", __LINE__);
    for (TiXmlElement* item = package->FirstChildElement(); item; item = item->NextSiblingElement()) {
        const std::string failed = "Failed to parse the patch file at " + tinybind::positionText(item);
        try {
            parseItem(patch, item, patchDir);
        } catch (error& e) {
            e.nextPart(error::e_repository, error::r_none, error::s_stable, error::su_need) << failed;
            throw;
        } catch (const std::exception&) {
            error e = patchListError();
            throw e << failed;
        }
    }
}

void MicroUpdateManager::parseItem(const boost::shared_ptr<MUPatch>& patch, TiXmlElement* item,
                                   const std::string& patchDir)
{
    const std::string name = item->ValueStr();
    if (name == "file") {
        parse_file_entity(patch, item, patchDir);
    } else if (name == "shell") {
        patch->addEntity(boost::shared_ptr<MUEntity>(new MUEntityCmd(tinybind::getAttribute(item, "cmd"))));
    } else {
        error e = patchListError();
        throw e << "Unsupported item type: " + name + " " + tinybind::positionText(item);
    }
}

void MicroUpdateManager::parse_file_entity(const boost::shared_ptr<MUPatch>& patch, TiXmlElement* file,
                                           const std::string& patchDir)
{
    if (tinybind::getAttribute(file, "md5").empty()) {
        error e = patchListError();
        throw e << "parse error: attribute 'md5' is empty at " + tinybind::positionText(file);
    }
    // The name is joined to the list's directory: it must stay below it.
    const std::string name = tinybind::getAttribute(file, "name");
    if (!isSafeRelativeName(name)) {
        error e = patchListError();
        throw e << "unsafe file name '" + name + "' at " + tinybind::positionText(file);
    }
    boost::shared_ptr<MUEntityFile> item(new MUEntityFile(fetcher, patchDir + name, tinybind::getAttribute(file, "target"),
                                                          tinybind::getAttribute(file, "md5"),
                                                          stringToBool(tinybind::getAttribute(file, "create_new")),
                                                          name));
    LogRecord(3) << "DEBUG: parse_file_entity: " + name << std::endl;
    if (TiXmlElement* permissions = file->FirstChildElement("permissions"))
        parsePermissions(*item, permissions);
    patch->addEntity(item);
}

void MicroUpdateManager::parsePermissions(MUEntityFile& item, TiXmlElement* permissions)
{
    TiXmlElement* user = permissions->FirstChildElement("user");
    TiXmlElement* group = permissions->FirstChildElement("group");
    TiXmlElement* others = permissions->FirstChildElement("others");
    unsigned setMask = 0;
    unsigned clearMask = 0;
    flag(permissions, "sticky", 01000, setMask, clearMask);
    const struct {
        TiXmlElement* element;
        const char* attribute;
        unsigned bit;
    } bits[] = {
        {user, "read", 0400},   {user, "write", 0200},  {user, "exec", 0100},  {user, "suid", 04000},
        {group, "read", 040},   {group, "write", 020},  {group, "exec", 010},  {group, "suid", 02000},
        {others, "read", 04},   {others, "write", 02},  {others, "exec", 01},
    };
    for (const auto& b : bits)
        flag(b.element, b.attribute, b.bit, setMask, clearMask);
    item.setPermissions(user ? tinybind::getAttribute(user, "name") : std::string(),
                        group ? tinybind::getAttribute(group, "name") : std::string(), setMask, clearMask);
}
