#ifndef BRIM_TEXTUI_DLG_QUESTIONS_H
#define BRIM_TEXTUI_DLG_QUESTIONS_H

#include <string>

#include "common/dialog.h"

// The single questions of an interactive run, apart from how a front end puts
// them. Each keeps its own copies of its texts; show() is the front end's.

// Answered yes (203) or no (204).
class DlgYesNo : public Dialog {
public:
    explicit DlgYesNo(const std::string& question) : question_(question) {}
    const std::string& question() const { return question_; }

private:
    std::string question_;
};

// Answered yes (203) only by the whole word; anything short of it is no (204).
class DlgStrongYesNo : public Dialog {
public:
    explicit DlgStrongYesNo(const std::string& question) : question_(question) {}
    const std::string& question() const { return question_; }

private:
    std::string question_;
};

// A note the operator acknowledges (205).
class DlgMessage : public Dialog {
public:
    explicit DlgMessage(const std::string& text) : text_(text) {}
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

// A line of text; after show() has returned 205, answer() holds what was
// entered (the default when nothing was). Empty before.
class DlgPrompt : public Dialog {
public:
    DlgPrompt(const std::string& question, const std::string& defaultText)
        : question_(question), defaultText_(defaultText)
    {
    }
    const std::string& question() const { return question_; }
    const std::string& defaultText() const { return defaultText_; }
    const std::string& answer() const { return answer_; }

protected:
    void setAnswer(const std::string& answer) { answer_ = answer; }

private:
    std::string question_;
    std::string defaultText_;
    std::string answer_;
};

#endif
