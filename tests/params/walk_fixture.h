#ifndef BRIM_TESTS_PARAMS_WALK_FIXTURE_H
#define BRIM_TESTS_PARAMS_WALK_FIXTURE_H

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "components/component_fixture.h"
#include "params/param.h"
#include "params/param_manager.h"

namespace test {

// A text setting that refuses any text with a '9' and explains it in `detail`.
class TextParam : public Param {
public:
    TextParam(QmComponent* owner, const std::string& id, const std::string& type = "text")
        : Param(owner, id), type_(type)
    {
        errorMessage = "No nines";
    }
    std::string getType() const override { return type_; }
    bool validate(const std::string& text) override
    {
        detail = text.find('9') == std::string::npos ? "" : "found a nine";
        return detail.empty();
    }

private:
    std::string type_;
};

// A setting with branches that takes only its branch names and the words in
// `extra` (an answer without sub-settings).
class ChoiceParam : public SubParams {
public:
    ChoiceParam(QmComponent* owner, const std::string& id, std::vector<std::string> extra = {})
        : SubParams(owner, id), extra_(std::move(extra))
    {
        errorMessage = "Pick a listed choice";
    }
    std::string getType() const override { return "choice"; }
    bool validate(const std::string& text) override
    {
        if (branches.count(text))
            return true;
        for (const std::string& word : extra_)
            if (word == text)
                return true;
        return false;
    }

private:
    std::vector<std::string> extra_;
};

// A component that this run installs anew (so its settings are asked).
inline std::unique_ptr<QmComponent> newComponent(const std::string& name, const std::string& productId = "panel")
{
    std::unique_ptr<QmComponent> c = component(name, QmComponent::NOT_INSTALLED, productId);
    c->request = QmComponent::REQ_INSTALL;
    return c;
}

template <class P, class... Args>
boost::shared_ptr<P> make(Args&&... args)
{
    return boost::shared_ptr<P>(new P(std::forward<Args>(args)...));
}

// Writes every call it receives as one word, blank-separated.
class Recorder : public ParamManager::Visitor {
public:
    void begin() override { add("begin"); }
    void visit(const param_ptr& p) override { add(p->id); }
    void enterSubParams(const param_ptr& p) override { add("{" + p->id); }
    void enterBranch(const param_ptr& p, const std::string& b) override { add("<" + p->id + ":" + b); }
    void leaveBranch(const param_ptr& p, const std::string& b) override { add(p->id + ":" + b + ">"); }
    void leaveSubParams(const param_ptr& p) override { add(p->id + "}"); }
    void end() override { add("end"); }

    std::string calls;

private:
    void add(const std::string& word) { calls += calls.empty() ? word : " " + word; }
};

} // namespace test

#endif
