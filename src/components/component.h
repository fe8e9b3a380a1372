#ifndef BRIM_COMPONENTS_COMPONENT_H
#define BRIM_COMPONENTS_COMPONENT_H

#include <memory>
#include <string>
#include <vector>

#include "components/component_actions.h"
#include "packages/package.h"

// One "keypackages" section of a component: the names whose presence (positive)
// and absence (negative) tell that the component is installed. A name may carry
// a category and '/' in front; lookups use the part after the last '/'. The
// catalogue never lets both lists be empty.
struct KeyPackageSection {
    std::vector<std::string> positive;
    std::vector<std::string> negative;
};

// One examination script of a component. `directory` is the build descriptor's
// directory with a trailing '/'; `launcher` and `options` may be empty.
struct ExamineEntry {
    std::string scope;
    std::string name;
    std::string script;
    std::string launcher;
    std::string options;
    std::string directory;
};

// What a build descriptor says about one component. The data half of a tree
// leaf (QmComponent), never made on its own; the build loader fills it right
// after the leaf is made and nothing changes it afterwards.
//
// Owns its texts, lists and actions; the packages belong to the Repository and
// outlive the component. Used by one thread at a time.
class Component {
public:
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // Whether the first of `packages` is of the tested kind (or derived from it);
    // a null first entry answers false. A component without packages throws
    // err_empty_comp naming the component.
    bool isFirstPackageStd() const;
    bool isFirstPackagePkg() const;
    bool isFirstPackageDeb() const;
    bool isFirstPackageRPM() const;

    // The descriptor element was "component_1"; listings write the same name.
    bool isComponent1;
    bool legacy;
    cpkgs_t packages;
    // Each of package type 'b'.
    cpkgs_t bootstrapperPackages;
    // Null unless the descriptor has a "bootstrapper" element.
    std::unique_ptr<ComponentActions> bootstrapper;
    // Components of the same product whose current version must not stay
    // behind when this one changes.
    std::vector<std::string> hardwiredWith;
    // Components or radio groups of the same product that this one needs.
    std::vector<std::string> requiredNames;
    std::vector<std::string> exPackages;
    std::vector<std::string> rmPackages;
    std::vector<ExamineEntry> examines;
    std::string name;
    std::string description;
    // Empty: offered everywhere.
    std::string environment;
    std::vector<KeyPackageSection> keyPackages;
    std::vector<std::string> jormTemplates;
    bool uninstallSupport;

protected:
    Component(const std::string& name, const std::string& description, const std::string& environment,
              const std::vector<KeyPackageSection>& keyPackages);
    ~Component();

private:
    // The first package; throws err_empty_comp when there is none.
    const Package* firstPackage() const;
};

#endif
