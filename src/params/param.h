#ifndef BRIM_PARAMS_PARAM_H
#define BRIM_PARAMS_PARAM_H

#include <map>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

class QmComponent;
class TiXmlElement;

// One typed setting a component declares, holding the operator's answer as
// text. Abstract: the types decide what is valid and how it is stored.
//
// Held by shared pointers (the parameter manager's list, a parent's branch);
// does not own its components, which the component tree owns and which must
// outlive it. No locks: used by one thread at a time. Errors are `error`.
class Param {
public:
    enum { regular = 0, secure = 1, detectable = 2 };

    // `owner` becomes the first entry of `components`.
    Param(QmComponent* owner, const std::string& id);
    virtual ~Param();
    Param(const Param&) = delete;
    Param& operator=(const Param&) = delete;

    // The type tag the front ends show.
    virtual std::string getType() const = 0;
    // Base: a value has been accepted.
    virtual bool hasValue() const;
    virtual bool validate(const std::string& text) = 0;
    // Base: stores the text as it is.
    virtual void assign(const std::string& text);

    void setTexts(const std::string& name, const std::string& description, const std::string& errorMessage);
    void setDefault(const std::string& text);
    // Takes the detection settings of a detectable setting and keeps nothing of them.
    void setDetection(const TiXmlElement& readSettingValue, bool lock);
    // A component already listed is refused with an error.
    void addComponent(QmComponent* component);
    // An empty list is an internal error.
    const std::vector<QmComponent*>& getComponents() const;
    // Whether some owner will not be newly installed by this run.
    bool hasOwnerNotInstalledNew() const;
    // Whether some owner is installed in any version; logs its answer.
    bool is_readonly() const;
    // Checks and takes a new answer: false when refused (`valid` false, value
    // kept); a read-only parameter throws and changes nothing.
    bool setValue(const std::string& text);
    // The default with its references expanded; none set is an internal error.
    std::string getDefault() const;
    // The value, else the default, else "".
    std::string getValueOrDefault() const;
    // `errorMessage`, and " - " + `detail` when there is a detail.
    std::string getErrorText() const;

    std::string value;
    std::string input;
    std::string detail;
    const std::string id;
    std::string defaultValue;
    bool hasDefault;
    bool valid;
    std::vector<QmComponent*> components;
    std::string name;
    std::string description;
    std::string errorMessage;
    bool unset;
    int behaviour;
};

typedef boost::shared_ptr<Param> param_ptr;
typedef std::vector<param_ptr> params_t;

// A parameter with named branches of child parameters; the branch named by
// the current value is the active one. Shares ownership of its children.
class SubParams : public Param {
public:
    SubParams(QmComponent* owner, const std::string& id);

    // Unset: false; a value without a branch: true; else every child of its branch has one.
    bool hasValue() const override;

    void addChild(const std::string& branch, const param_ptr& child);
    // In byte order of the names.
    std::vector<std::string> getBranchNames() const;
    // A copy of the branch's list; an unknown name is an internal error.
    params_t getBranch(const std::string& branch) const;

    std::map<std::string, params_t> branches;
};

#endif
