#ifndef BRIM_TEXTUI_TEXT_DIALOG_H
#define BRIM_TEXTUI_TEXT_DIALOG_H

#include <climits>
#include <string>
#include <vector>

#include "textui/console.h"

// The toolkit every console page and question shares: the page header, the
// menu reader, the message box and the validated line readers. A page derives
// from its dialog class first and from this second.
//
// Answers are whole lines of the console's input; a refused answer is asked
// again without limit. Every read raises textui::userLostError() (err_user_lost)
// at the end of the input, and so does a read that a signal cuts short, except
// in readChoice, which raises a pending stop request as user_canceled; only
// readChoice looks at the stop request. Main thread only; the console's
// streams are not owned.
class TextDialog {
public:
    // The answer to a menu: a number, or an upper-case letter.
    struct Choice {
        int isNumber;
        int number;  // 0 for a letter
        char letter; // 0 for a number
    };

    // readNumber's default that stands for none.
    static const int NO_DEFAULT = INT_MIN;

    explicit TextDialog(const textui::Console& console = textui::Console::standard());

    // Starts a page: clears the screen (five empty lines instead under the
    // no-clear option), then the title underlined.
    void showHeader(const std::string& title) const;
    // Reads one menu answer. An empty line gives `defaultLetter`; a line of more
    // than one character that begins with a letter, and a number outside 32
    // bits, are refused with wizard_invalid_input. Prints no prompt of its own.
    Choice readChoice(char defaultLetter) const;
    // Shows `text` broken between words into lines of 79 columns, logs it as
    // it is, and waits for Enter; the whole line is taken.
    void showMessage(const std::string& text) const;

    // The line readers write `prompt`, the default in brackets when there is
    // one, ": ", and read one line; an empty line gives the default unchecked.
    // No reader trims or changes what was typed.
    std::string readString(const std::string& prompt, const std::string& defaultText) const;
    // Asked twice without echo; the default is shown as stars. With no default
    // an empty entry is asked again.
    std::string readPassword(const std::string& prompt, const std::string& defaultText) const;
    // Digits, '+' and '-' only, within 32 bits; with NO_DEFAULT an empty line is 0.
    int readNumber(const std::string& prompt, int defaultValue) const;
    // readNumber within 1-65535; other numbers are refused as non-numbers are.
    int readPort(const std::string& prompt, int defaultValue) const;
    float readFloat(const std::string& prompt, float defaultValue) const;
    std::string readEmail(const std::string& prompt, const std::string& defaultText) const;
    std::string readDomain(const std::string& prompt, const std::string& defaultText) const;
    // A host name with a dot between two characters, or four dotted numbers.
    std::string readHost(const std::string& prompt, const std::string& defaultText) const;
    std::string readUrl(const std::string& prompt, const std::string& defaultText) const;
    // With `mustExist`, a typed path must exist (the default is not checked).
    std::string readFile(const std::string& prompt, const std::string& defaultText, bool mustExist) const;
    // The index from 0 of the item chosen from the numbered list; a list of
    // fewer than two items gives 0 without asking. `defaultIndex` -1: none.
    int selectItem(const std::string& title, const std::vector<std::string>& items, int defaultIndex) const;
    // One line read with the terminal's echo off.
    std::string readNoEcho() const;

protected:
    const textui::Console& console() const { return console_; }

private:
    // Writes the prompt and its default (when not empty) and reads the answer.
    std::string ask(const std::string& prompt, const std::string& shownDefault) const;
    // The reader loop of the validated readers: one of `rules` (regular
    // expressions, tried in order) must match somewhere in the answer;
    // `refusalId` is the message of a refusal.
    std::string readMatching(const std::string& prompt, const std::string& defaultText,
                             const std::vector<const char*>& rules, const char* refusalId) const;

    textui::Console console_;
};

#endif
