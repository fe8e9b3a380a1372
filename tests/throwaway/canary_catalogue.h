#ifndef BRIM_TESTS_THROWAWAY_CANARY_CATALOGUE_H
#define BRIM_TESTS_THROWAWAY_CANARY_CATALOGUE_H

// A copy of the built demo catalogue whose texts carry markup, quotes and a
// script end tag: every text a page shows from the catalogue, the output of an
// install action and the examination's message. A page that lets one through
// sets window.__xss or adds an image whose source is "x". The APT repository
// and its keyring are copied as they are, so the copy still installs.
// Failures throw std::runtime_error.

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <tinyxml.h>

#include "support/file_copy.h"

namespace test {

// The markup a text carries after its own words (web_walk/canary.js looks
// for the same text).
inline const char* const canaryMarkup = " <img src=x onerror=\"window.__xss=1\"> '\"</script> &amp;";

// `words` and the markup: what the page must show literally.
inline std::string canaryText(const std::string& words) { return words + canaryMarkup; }

// The names in the copy that the walk picks by.
struct CanaryNames {
    std::string product = canaryText("Canary Suite");
    std::string release1 = canaryText("Canary 1.0");
    std::string release2 = canaryText("Canary 2.0");
    std::string typical = canaryText("typical");
    std::string typicalDescription = canaryText("Core and web");
    std::string full = canaryText("full");
    std::string baseDescription = canaryText("Core service");
    std::string webDescription = canaryText("Web front end");
    // The component the walk adds: its name is hostile too.
    std::string mail = canaryText("mail");
    std::string mailDescription = canaryText("Mail relay");
    std::string settingName = canaryText("Site title");
    std::string settingDescription = canaryText("The site's title");
    std::string settingDefault = canaryText("Canary site");
    std::string examination = canaryText("site check");
    // The check's message: markup, a line break and an address.
    std::string examineMessage = canaryText("Careful") + "\nsee https://example.invalid/canary?a=1&b=2";
    // What the install action prints on the console.
    std::string actionOutput = canaryText("action");
};

namespace canary_detail {

inline TiXmlDocument load(const std::string& path)
{
    TiXmlDocument document;
    if (!document.LoadFile(path.c_str()))
        throw std::runtime_error("cannot read " + path + ": " + document.ErrorDesc());
    return document;
}

inline void save(TiXmlDocument& document, const std::string& path)
{
    if (!document.SaveFile(path.c_str()))
        throw std::runtime_error("cannot write " + path);
}

inline TiXmlElement& child(TiXmlElement* parent, const char* name, const char* attribute = nullptr,
                           const std::string& value = std::string())
{
    for (TiXmlElement* e = parent ? parent->FirstChildElement(name) : nullptr; e; e = e->NextSiblingElement(name))
        if (!attribute || value == (e->Attribute(attribute) ? e->Attribute(attribute) : ""))
            return *e;
    throw std::runtime_error(std::string("the demo catalogue has no ") + name + " " + value);
}

inline std::string shellWord(const std::string& text)
{
    std::string word = "'";
    for (char c : text)
        word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

inline void setText(TiXmlElement& element, const std::string& text)
{
    element.Clear();
    element.InsertEndChild(TiXmlText(text));
}

// Every element text "mail" under `parent` (requires, type members) renamed.
inline void renameReferences(TiXmlElement* parent, const std::string& from, const std::string& to)
{
    for (TiXmlElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (e->GetText() && from == e->GetText() && !e->FirstChildElement())
            setText(*e, to);
        else
            renameReferences(e, from, to);
    }
}

} // namespace canary_detail

// Copies the built demo catalogue `from` to `to` (made here, readable by all)
// and writes the texts of `names` into the copy's descriptors and checker.
inline void makeCanaryCatalogue(const std::string& from, const std::string& to, const CanaryNames& names)
{
    using namespace canary_detail;
    namespace fs = boost::filesystem;
    test::copyTree(from, to);

    const std::string list = to + "/products.inf3";
    TiXmlDocument products = load(list);
    TiXmlElement* vendor = products.RootElement()->FirstChildElement("vendor");
    child(vendor ? vendor->FirstChildElement("products") : nullptr, "product", "id", "plumwick")
        .SetAttribute("name", names.product);
    save(products, list);

    const std::string productPath = to + "/plumwick/product.inf3";
    TiXmlDocument product = load(productPath);
    child(product.RootElement(), "release", "id", "plumwick-1.0").SetAttribute("name", names.release1);
    child(product.RootElement(), "release", "id", "plumwick-2.0").SetAttribute("name", names.release2);
    save(product, productPath);

    const std::string buildPath = to + "/plumwick/debian12-2.0.inf3";
    TiXmlDocument build = load(buildPath);
    TiXmlElement* root = build.RootElement();
    child(&child(root, "product"), "release").SetAttribute("name", names.release2);
    TiXmlElement& base = child(root, "component", "name", "base");
    base.SetAttribute("description", names.baseDescription);
    TiXmlElement& post = child(&child(&base, "bootstrapper"), "action", "sequence", "post");
    // Slow, so that the walk also sees the progress page while the gauge is up.
    post.SetAttribute("exec-cmd", "sleep 3; " + std::string(post.Attribute("exec-cmd")) + " && printf '%s\\n' " +
                                      shellWord(names.actionOutput));
    TiXmlElement& setting = child(&child(&child(&base, "package"), "settings"), "setting", "id", "site_title");
    setting.SetAttribute("default-value", names.settingDefault);
    setText(child(&setting, "name"), names.settingName);
    setText(child(&setting, "description"), names.settingDescription);

    TiXmlElement& web = child(root, "component", "name", "web");
    web.SetAttribute("description", names.webDescription);
    for (TiXmlElement* examine = web.FirstChildElement("examine"); examine;
         examine = examine->NextSiblingElement("examine"))
        examine->SetAttribute("name", names.examination);

    TiXmlElement& mail = child(root, "component", "name", "mail");
    mail.SetAttribute("name", names.mail);
    mail.SetAttribute("description", names.mailDescription);
    TiXmlElement& types = child(root, "installation_types");
    renameReferences(&types, "mail", names.mail);
    TiXmlElement& typical = child(&types, "type", "name", "typical");
    typical.SetAttribute("name", names.typical);
    typical.SetAttribute("description", names.typicalDescription);
    child(&types, "type", "name", "full").SetAttribute("name", names.full);
    save(build, buildPath);

    // The check warns (exit 1) with the message on its error output.
    const std::string check = to + "/plumwick/checks/examine-web.sh";
    std::FILE* file = std::fopen(check.c_str(), "w");
    if (!file)
        throw std::runtime_error("cannot write " + check);
    const std::string script = "#!/bin/sh\nprintf '%s\\n' " + shellWord(names.examineMessage) + " >&2\nexit 1\n";
    std::fwrite(script.data(), 1, script.size(), file);
    std::fclose(file);
    fs::permissions(check, fs::perms(0755));

    for (fs::recursive_directory_iterator it(to), end; it != end; ++it)
        fs::permissions(it->path(), fs::add_perms | fs::others_read | fs::group_read |
                                        (fs::is_directory(it->path()) ? fs::others_exe | fs::group_exe
                                                                      : fs::no_perms));
    fs::permissions(to, fs::perms(0755));
}

} // namespace test

#endif
