#ifndef BRIM_TESTS_TEXTUI_SCRIPTED_DLG_MAKER_H
#define BRIM_TESTS_TEXTUI_SCRIPTED_DLG_MAKER_H

#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "textui/dlg_maker.h"

namespace test {

// A dialog factory whose questions take their answers from a script and whose
// texts are recorded in order. Messages answer ok; a question past the end of
// the script fails the test and answers no. Page slots are not for questions.
class ScriptedDlgMaker : public DlgMaker {
public:
    struct Asked {
        std::string kind; // "yesno", "strong" or "message"
        std::string text;
    };

    std::unique_ptr<Dialog> makeYesNo(const std::string& question) override { return ask("yesno", question); }
    std::unique_ptr<Dialog> makeStrongYesNo(const std::string& question) override { return ask("strong", question); }
    std::unique_ptr<Dialog> makeMessage(const std::string& text) override
    {
        return std::unique_ptr<Dialog>(new Answer(this, {"message", text}, Dialog::ok));
    }

    std::unique_ptr<Dialog> makeHello() override { return page(); }
    std::unique_ptr<Dialog> makeSource(const std::string&, const std::string&) override { return page(); }
    std::unique_ptr<Dialog> makeProxy(const Downloader::Proxy&) override { return page(); }
    std::unique_ptr<Dialog> makeReleases(BuildManager*, Repository*) override { return page(); }
    std::unique_ptr<Dialog> makeInstTypes(ComponentManager*) override { return page(); }
    std::unique_ptr<Dialog> makeComponents(ComponentManager*, BuildManager*) override { return page(); }
    std::unique_ptr<Dialog> makeOptions(ParamManager*, Repository*) override { return page(); }
    std::unique_ptr<Dialog> makePackages(const cpkgs_t&, Repository*, bool) override { return page(); }
    std::unique_ptr<Dialog> makeDiskSpace(const std::map<std::string, std::int64_t>&) override { return page(); }
    std::unique_ptr<Dialog> makePrompt(const std::string&, const std::string&) override { return page(); }

    // Answers for the questions, in the order they are asked.
    std::deque<int> answers;
    // What was shown, in order; a dialog made but never shown is not here.
    std::vector<Asked> asked;

private:
    class Answer : public Dialog {
    public:
        Answer(ScriptedDlgMaker* maker, const Asked& asked, int result)
            : maker_(maker), asked_(asked), result_(result)
        {
        }
        int show() override
        {
            maker_->asked.push_back(asked_);
            return result_;
        }

    private:
        ScriptedDlgMaker* maker_;
        Asked asked_;
        int result_;
    };

    std::unique_ptr<Dialog> ask(const std::string& kind, const std::string& text)
    {
        int result = Dialog::no;
        if (answers.empty())
            ADD_FAILURE() << "unscripted question: " << text;
        else {
            result = answers.front();
            answers.pop_front();
        }
        return std::unique_ptr<Dialog>(new Answer(this, {kind, text}, result));
    }
    static std::unique_ptr<Dialog> page() { throw std::logic_error("a page asked of the question script"); }
};

} // namespace test

#endif
