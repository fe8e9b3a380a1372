#include "webfront/summary_rows.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <optional>

#include <tinyxml.h>

#include "common/error.h"
#include "common/messages.h"
#include "packages/version.h"
#include "webfront/form_encoding.h"
#include "webfront/html_text.h"
#include "webfront/interrupted_run_element.h"
#include "webfront/message_boxes.h"

namespace webfront {

namespace {

// A release on offer: its version as the answer gives it, for showing, and
// parsed, for comparing.
struct Offer {
    std::string text;
    Version version;
    std::string detailsUrl;
};

// A version the package model can read; none for an empty text or one it
// refuses (such as "-1").
std::optional<Version> readableVersion(const char* text)
{
    if (!text || !*text)
        return std::nullopt;
    try {
        return Version(text);
    } catch (const error&) {
        return std::nullopt;
    }
}

// A link opening in a new window; only the label when the address is not a
// web address, so a catalogue cannot slip a script in as a link.
std::string linkOrLabel(const std::string& url, const std::string& label)
{
    if (!isWebLink(url))
        return label;
    return "<a href=\"" + escapeHtml(url) + "\" target=\"_blank\">" + label + "</a>";
}

class ProductRow {
public:
    ProductRow(const TiXmlElement& product, SummaryRows& rows) : product_(product), rows_(rows) {}

    // False when a release is malformed: the product then gets no row.
    bool readChildren()
    {
        for (const TiXmlElement* child = product_.FirstChildElement(); child; child = child->NextSiblingElement()) {
            if (child->ValueStr() == "product_site") {
                productSite_ = attributeText(child, "src");
            } else if (child->ValueStr() == "releases") {
                for (const TiXmlElement* release = child->FirstChildElement("release"); release;
                     release = release->NextSiblingElement("release"))
                    if (!readRelease(*release))
                        return false;
            }
        }
        return true;
    }

    // False when the product has a current version that cannot be read.
    bool readCurrentVersion()
    {
        const char* text = product_.Attribute("current_version");
        if (!text)
            return true;
        currentText_ = text;
        current_ = readableVersion(text);
        return current_.has_value();
    }

    bool installed() const { return current_.has_value(); }

    std::string html(const std::string& name) const
    {
        return "<tr><th>" + heading(name) + "</th><td>" + notes() + "</td></tr>\n";
    }

private:
    bool readRelease(const TiXmlElement& release)
    {
        const char* id = release.Attribute("id");
        const char* action = release.Attribute("action");
        const char* versionText = release.Attribute("version");
        const std::optional<Version> version = readableVersion(versionText);
        if (!id || !action || !version)
            return false;
        const std::string kind = action;
        const Offer offer{versionText, *version, attributeText(&release, "details_url")};
        if (kind == "upgrade") {
            rows_.actions |= summaryInstallOrUpgrade;
            if (!bestUpgrade_ || offer.version > bestUpgrade_->version)
                bestUpgrade_.emplace(offer);
        } else if (kind == "update") {
            rows_.actions |= summaryUpdateComponents;
            if (current_ && offer.version == *current_)
                componentUpdates_ = true;
            else if (!bestUpdate_ || offer.version > bestUpdate_->version)
                bestUpdate_.emplace(offer);
            installedReleaseTest(release, offer.version);
        } else if (kind == "up2date") {
            installedReleaseTest(release, offer.version);
        }
        return true;
    }

    void installedReleaseTest(const TiXmlElement& release, const Version& version)
    {
        if (!current_ || !(version == *current_))
            return;
        if (std::strtol(attributeText(&release, "num_of_not_installed_components").c_str(), nullptr, 10) > 0)
            rows_.actions |= summaryAddComponents;
        if (attributeIsTrue(&release, "uninstall_support"))
            rows_.actions |= summaryRemoveComponents;
    }

    std::string heading(const std::string& name) const
    {
        const std::string id = escapeHtml(urlEncoded(attributeText(&product_, "id")));
        if (current_)
            return "<div class=\"product\" style=\"background-image: url('/get_enabled_product_icon?prod_id=" + id +
                   "');\">" + escapeHtml(name) + " <span>v. " + escapeHtml(currentText_) + "</span></div>";
        return "<div class=\"product disabled\" style=\"background-image: url('/get_disabled_product_icon?prod_id=" +
               id + "');\">" + escapeHtml(name) + " <span class=\"status\">" +
               Messages::getMessage("web_product_not_installed") + "</span></div>";
    }

    static std::string offerSpan(const Offer& offer)
    {
        std::string span = " <span>v. " + escapeHtml(offer.text);
        if (!offer.detailsUrl.empty())
            span += " " + linkOrLabel(offer.detailsUrl, Messages::getMessage("web_prodversion_details"));
        return span + "</span>";
    }

    std::string notes() const
    {
        std::string cell;
        if (bestUpgrade_ || bestUpdate_)
            cell += "<span class=\"note\">" + Messages::getMessage("web_product_upgrade_avail") + "</span>";
        if (bestUpgrade_) {
            cell += offerSpan(*bestUpgrade_);
            if (bestUpdate_)
                cell += "<br />";
        }
        if (bestUpdate_)
            cell += offerSpan(*bestUpdate_);
        if (componentUpdates_) {
            if (!cell.empty())
                cell += "<br />";
            cell += "<span class=\"note\">" + Messages::getMessage("web_product_update_avail") + "</span>";
        }
        if (!current_ && !productSite_.empty())
            cell += linkOrLabel(productSite_, Messages::getMessage("web_product_details"));
        return cell;
    }

    const TiXmlElement& product_;
    SummaryRows& rows_;
    std::string currentText_;
    std::optional<Version> current_;
    std::string productSite_;
    std::optional<Offer> bestUpgrade_;
    std::optional<Offer> bestUpdate_;
    bool componentUpdates_ = false;
};

} // namespace

void appendProductRow(const TiXmlElement& product, SummaryRows& rows)
{
    const std::string interrupted = interruptedRunNoticeOf(product);
    if (!interrupted.empty()) {
        rows.interruptedRuns.push_back(interrupted);
        rows.actions |= summaryInstallOrUpgrade;
    }
    const char* name = product.Attribute("name");
    if (!name)
        return;
    ProductRow row(product, rows);
    if (!row.readCurrentVersion() || !row.readChildren())
        return;
    if (!row.installed())
        rows.actions |= summaryInstallOrUpgrade;
    rows.html += row.html(name);
    ++rows.count;
}

SummaryRows summaryRows(const TiXmlElement* returned)
{
    SummaryRows rows;
    const TiXmlElement* products = returned;
    while (products && products->ValueStr() != "products")
        products = products->NextSiblingElement();
    if (!products)
        return rows;
    for (const TiXmlElement* product = products->FirstChildElement("product"); product;
         product = product->NextSiblingElement("product"))
        appendProductRow(*product, rows);
    return rows;
}

void setSummaryValues(PageValues& values, const SummaryRows& rows)
{
    const std::uint32_t bits = rows.actions;
    if (bits & summaryInstallOrUpgrade) {
        values["iu_product_link"] = "<a href=\"iup.html\">";
        values["iu_operation_link_end"] = "</a>";
    } else {
        values["iu_operation_status"] = " disabled";
    }
    if (bits & (summaryAddComponents | summaryRemoveComponents)) {
        values["a_component_link"] = "<a href=\"add_components.html\">";
        values["ac_operation_link_end"] = "</a>";
    } else {
        values["ac_operation_status"] = " disabled";
    }
    const bool removal = (bits & summaryRemoveComponents) != 0;
    values["web_add_remove_components"] =
        Messages::getMessage(removal ? "web_add_remove_components" : "web_add_components");
    values["web_add_remove_components_rem"] =
        Messages::getMessage(removal ? "web_add_remove_components_rem" : "web_add_components_rem");
    if (bits & summaryUpdateComponents) {
        values["u_component_link"] = "<a href=\"update_components.html\">";
        values["uc_operation_link_end"] = "</a>";
    } else {
        values["uc_operation_status"] = " disabled";
    }
    if (rows.count > 0)
        values["web_products_summary"] = Messages::getMessage("web_products_summary");
    values["products_summary"] = rows.html;
}

} // namespace webfront
