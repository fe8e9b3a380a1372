#include "catalogue/product_descriptor.h"

#include <memory>
#include <vector>

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>

#include "catalogue/build.h"
#include "catalogue/build_manager.h"
#include "catalogue/catalogue_hooks.h"
#include "catalogue/descriptor_document.h"
#include "catalogue/descriptor_scope.h"
#include "catalogue/product.h"
#include "catalogue/product_list.h"
#include "catalogue/recordable_name.h"
#include "catalogue/release.h"
#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/printable_text.h"
#include "common/tinybind.h"

namespace {

struct HideWord {
    const char* word;
    std::uint32_t bits;
};

// The low four bits name front ends, the bits from 0x100 situations.
const HideWord hideWords[] = {
    {"none", 0x000},        {"cli", 0x001},          {"web", 0x002},       {"interactive", 0x003},
    {"query", 0x004},       {"other", 0x008},        {"all", 0x00f},       {"filtered", 0x100},
    {"nonfiltered", 0x200}, {"autoassigned", 0x400}, {"inanycase", 0x700},
};

error descriptorError()
{
    return error(errkind::broken_data);
}

// The texts of the `name` children of `parent`, in document order.
std::vector<std::string> childTexts(const tinybind::ChildElement& parent, const char* name)
{
    std::vector<std::string> texts;
    for (tinybind::ChildIterator it(parent, name); !it.atEnd(); ++it)
        texts.push_back(tinybind::getText(*it));
    return texts;
}

// The `src` of the first `name` child of the root; empty when it is absent.
std::string sourceOf(const TiXmlElement* root, const char* name)
{
    const TiXmlElement* element = root->FirstChildElement(name);
    const char* src = element ? element->Attribute("src") : nullptr;
    return src ? std::string(src) : std::string();
}

std::string optionalAttribute(const TiXmlElement* element, const char* name)
{
    const char* value = element->Attribute(name);
    return value ? std::string(value) : std::string();
}

// The attribute's value; a missing one raises `messageId` with the descriptor
// path and the element's position text.
std::string requiredAttribute(const BuildManager& manager, const TiXmlElement* element, const char* name,
                              const char* messageId, const std::string& position)
{
    const char* value = element->Attribute(name);
    if (!value)
        throw descriptorError() << formatMessage(messageId, manager._descriptor, position);
    return value;
}

std::string inDir(const std::string& productDir, const std::string& location)
{
    return productDir.empty() ? location : productDir + "/" + location;
}

// A version text that is given but cannot be read is named as invalid: the
// version reader would call it not specified.
void checkReleaseVersion(const BuildManager& manager, const char* attribute, const std::string& text,
                         const std::string& position)
{
    if (text.empty())
        return;
    try {
        Version{text};
    } catch (const error&) {
        throw descriptorError() << formatMessage("err_inf3_badver", attribute, text, manager._descriptor, position);
    }
}

} // namespace

void readProductDescriptor(BuildManager& manager, const ProductListEntry& entry, const std::string& path)
{
    LogRecord(3) << "Try to read and parse " << path << std::endl;
    const DescriptorScope scope(manager, path);

    const std::unique_ptr<tinybind::Document> document = loadDescriptorDocument(path, "err_inf3_parse");
    TiXmlElement* root = document->RootElement();
    if (!root)
        throw descriptorError() << formatMessage("err_inf3_root", path);
    if (root->ValueStr() != "product")
        throw descriptorError() << formatMessage("err_inf3_nonprod", path);
    if (optionalAttribute(root, "id").empty())
        throw descriptorError() << formatMessage("err_inf3_noid", path);

    cataloguehooks::requiredInstallerCheck()(*root);

    boost::shared_ptr<Product> product(new Product);
    for (tinybind::ChildIterator group(root, "keypackages"); !group.atEnd(); ++group) {
        product->_keypackages.push_back(childTexts(*group, "keypackage"));
        for (const std::string& code : childTexts(*group, "upgrade_code"))
            product->_upgrade_codes.push_back(code);
        for (const std::string& code : childTexts(*group, "product_code"))
            product->_product_codes.push_back(code);
    }
    // The installed-version check reads the first group's first package.
    if (product->_keypackages.empty() || product->_keypackages.front().empty())
        throw descriptorError() << formatMessage("err_prod_keypkg", path);

    product->_id = entry.id;
    product->_name = entry.name;
    product->_incompatible_with = entry.incompatible;
    product->_active_icon = sourceOf(root, "active_icon");
    product->_disabled_icon = sourceOf(root, "disabled_icon");
    product->_product_site = sourceOf(root, "product_site");

    if (readReleases(manager, root, product, referenceDir(entry.reference)) == 0)
        throw descriptorError() << formatMessage("err_inf3_norel", path);
}

int readReleases(BuildManager& manager, TiXmlElement* root, const boost::shared_ptr<Product>& product,
                 const std::string& productDir)
{
    int count = 0;
    for (TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (child->ValueStr() != "release" && child->ValueStr() != "release_1")
            continue;
        readRelease(manager, child, product, productDir);
        ++count;
    }
    return count;
}

void readRelease(BuildManager& manager, TiXmlElement* element, const boost::shared_ptr<Product>& product,
                 const std::string& productDir)
{
    const std::string position =
        " (row " + std::to_string(element->Row()) + ", col " + std::to_string(element->Column()) + ")";
    const std::string id = requiredAttribute(manager, element, "id", "err_inf3_relid", position);
    if (!isRecordableName(id))
        throw descriptorError() << formatMessage("err_catalogue_release_control", printableText(id),
                                                 manager._descriptor + position);
    const std::string name = requiredAttribute(manager, element, "name", "err_inf3_relname", position);
    const std::string version = requiredAttribute(manager, element, "version", "err_inf3_relver", position);
    const std::string upgradeFrom =
        requiredAttribute(manager, element, "upgrade_allowed_from", "err_inf3_upgalw", position);

    checkReleaseVersion(manager, "version", version, position);
    checkReleaseVersion(manager, "upgrade_allowed_from", upgradeFrom, position);
    boost::shared_ptr<Release> release(new Release(product, id, name, version, upgradeFrom));
    if (const char* details = element->Attribute("details_url"))
        release->_details_url = details;
    if (const char* tags = element->Attribute("tags"))
        release->_tags.parse(tags);
    if (const char* hideTags = element->Attribute("hide_tags"))
        release->_hide_tags = parseHideTags(manager, hideTags);
    if (const TiXmlElement* caution = element->FirstChildElement("caution")) {
        const TiXmlNode* first = caution->FirstChild();
        if (first && first->ToText())
            release->_caution = first->ValueStr();
    }

    if (!element->FirstChildElement("build")) {
        LogRecord(1) << "In release " << id << " no builds\n";
        return;
    }
    // The release takes its builds only once the element is read whole: a
    // fault before that leaves no release and build holding each other alive.
    std::vector<boost::shared_ptr<Build> > builds;
    for (tinybind::ChildIterator it(element, "build"); !it.atEnd(); ++it)
        builds.push_back(readBuild(manager, release, (*it).element, productDir));
    parseBestWith(manager, element, *release);
    for (const boost::shared_ptr<Build>& build : builds)
        release->addBuild(build);
    manager._releases.push_back(release);
}

boost::shared_ptr<Build> readBuild(BuildManager& manager, const boost::shared_ptr<Release>& parent,
                                   TiXmlElement* element, const std::string& productDir)
{
    const std::string position = " (" + manager._descriptor + ": row " + std::to_string(element->Row()) +
                                 ", col " + std::to_string(element->Column()) + ")";
    const std::string osName = requiredAttribute(manager, element, "os_name", "err_inf3_osname", position);
    const std::string osVendor = requiredAttribute(manager, element, "os_vendor", "err_inf3_vndr", position);
    const std::string osVersion = requiredAttribute(manager, element, "os_version", "err_inf3_osver", position);
    const std::string osArch = requiredAttribute(manager, element, "os_arch", "err_inf3_osarch", position);
    const std::string environment = optionalAttribute(element, "environment");
    const std::string config = requiredAttribute(manager, element, "config", "err_inf3_bcfg", position);
    const std::string deprecated = optionalAttribute(element, "deprecated");

    boost::shared_ptr<Build> build(new Build(parent, osName, osVendor, osVersion, osArch, "", environment,
                                             inDir(productDir, config), deprecated));
    build->_product_dir = productDir;
    if (const char* patches = element->Attribute("patches"))
        build->_patches.push_back(inDir(productDir, patches));
    return build;
}

std::uint32_t parseHideTags(BuildManager&, const std::string& text)
{
    if (text.empty())
        return 0;
    std::vector<std::string> words;
    boost::algorithm::split(words, text, boost::algorithm::is_any_of(", "), boost::algorithm::token_compress_on);
    std::uint32_t bits = 0;
    for (const std::string& word : words) {
        const HideWord* known = nullptr;
        for (const HideWord& candidate : hideWords)
            if (word == candidate.word)
                known = &candidate;
        if (known) {
            bits |= known->bits;
            LogRecord(3) << "Added control word '" << word << "' to display tag hide policy" << std::endl;
        } else {
            LogRecord(2) << "Unrecognized control word '" << word
                         << "' in display tag hide policy (hide_tags attribute)" << std::endl;
        }
    }
    return bits;
}

void parseBestWith(BuildManager&, TiXmlElement* element, Release& release)
{
    TiXmlElement* info = element->FirstChildElement("compatibility_info");
    if (!info) {
        LogRecord(3) << "parseBestWith: no compatibility info in " << release._name << "\n";
        return;
    }
    for (tinybind::ChildIterator bestWith(info, "best_with"); !bestWith.atEnd(); ++bestWith) {
        const std::string productId = tinybind::getAttribute(*bestWith, "product_id");
        if (productId.empty())
            throw error() << "Empty prod_id in best_with";
        for (tinybind::ChildIterator version(*bestWith, "version"); !version.atEnd(); ++version) {
            const std::string text = tinybind::getText(*version);
            if (text.empty())
                throw error() << "Empty version in prod_id=" << productId << " in best_with";
            LogRecord(3) << "parseBestWith: product " << release._name << " best with " << productId << " "
                         << text << std::endl;
            release._best_with.insert(std::make_pair(productId, text));
        }
    }
}
