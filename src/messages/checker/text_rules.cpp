#include "text_rules.h"

#include <cctype>
#include <set>
#include <vector>

namespace {

typedef std::vector<std::string> Tokens;

std::string joined(const Tokens& tokens)
{
    std::string out;
    for (const std::string& t : tokens)
        out += (out.empty() ? "" : " ") + t;
    return out.empty() ? "none" : out;
}

// The Boost.Format directives in use are "%s" and "%.2f"; any other '%' makes
// the formatting throw.
Tokens directives(const std::string& text, bool& stray)
{
    Tokens found;
    stray = false;
    for (size_t i = text.find('%'); i != std::string::npos; i = text.find('%', i + 1)) {
        if (text.compare(i, 2, "%s") == 0)
            found.push_back("%s");
        else if (text.compare(i, 4, "%.2f") == 0)
            found.push_back("%.2f");
        else
            stray = true;
    }
    return found;
}

Tokens tags(const std::string& text, std::string& outside)
{
    Tokens found;
    outside.clear();
    size_t i = 0;
    while (i < text.size()) {
        size_t open = text.find('<', i);
        size_t close = open == std::string::npos ? open : text.find('>', open);
        if (close == std::string::npos) {
            outside += text.substr(i);
            break;
        }
        outside += text.substr(i, open - i);
        found.push_back(text.substr(open, close - open + 1));
        i = close + 1;
    }
    return found;
}

bool asciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool asciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

// What the console compares of a menu: letters "X)" (a Latin capital not
// inside a word), defaults "[X]" and choice numbers "(1)".
Tokens menuTokens(const std::string& text)
{
    Tokens found;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        char c = text[i];
        bool inWord = i > 0 && std::isalpha(static_cast<unsigned char>(text[i - 1]));
        if (c >= 'A' && c <= 'Z' && text[i + 1] == ')' && !inWord)
            found.push_back(std::string(1, c) + ")");
        if (c == '[' && i + 2 < text.size() && text[i + 1] >= 'A' && text[i + 1] <= 'Z' && text[i + 2] == ']')
            found.push_back(text.substr(i, 3));
        if (c == '(' && asciiDigit(text[i + 1])) {
            size_t end = i + 1;
            while (end < text.size() && asciiDigit(text[end]))
                ++end;
            if (end < text.size() && text[end] == ')')
                found.push_back(text.substr(i, end - i + 1));
        }
    }
    return found;
}

// The words "Yes" and "No" standing alone in Latin letters, in order.
Tokens answerWords(const std::string& text)
{
    Tokens found;
    for (size_t i = 0; i < text.size(); ++i) {
        if (i > 0 && asciiLetter(text[i - 1]))
            continue;
        for (const std::string& word : {std::string("Yes"), std::string("No")}) {
            size_t end = i + word.size();
            if (text.compare(i, word.size(), word) == 0 && (end == text.size() || !asciiLetter(text[end])))
                found.push_back(word);
        }
    }
    return found;
}

size_t leadingBreaks(const std::string& text)
{
    size_t n = text.find_first_not_of('\n');
    return n == std::string::npos ? text.size() : n;
}

size_t trailingBreaks(const std::string& text)
{
    size_t n = text.find_last_not_of('\n');
    return n == std::string::npos ? text.size() : text.size() - 1 - n;
}

bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

const std::set<std::string> cancelConfirmations = {
    "web_ac_cancel_confirm", "web_install_cancel_confirm", "web_iup_cancel_confirm", "web_uc_cancel_confirm"};

const std::set<std::string> scriptLabels = {
    "web_components_dropdown_delete", "web_components_dropdown_do_not_install",
    "web_components_dropdown_leave_installed", "web_components_dropdown_to_install",
    "web_components_to_be_installed", "web_components_to_be_removed",
    "web_components_group_hint_selected", "web_show_only_installed"};

const std::set<std::string> plainWebTexts = {
    "web_caption", "web_official_server", "web_mirror_server", "web_local_media"};

const std::set<std::string> freeTextPrompts = {
    "source_enter_path", "source_enter_url", "source_enter_target", "proxy_enter_host",
    "proxy_enter_port", "proxy_enter_username", "proxy_enter_password", "ask_customer_feedback"};

// Console lines that tell the operator to type the words Yes or No.
const std::set<std::string> answerWordRows = {"strong_yesno_bottom"};

const char* const templateRow = "web_components_group_hint_selected";
const char* const breakTag = "<br>";

Tokens withoutBreakTags(Tokens tokens)
{
    Tokens kept;
    for (const std::string& t : tokens)
        if (t != breakTag)
            kept.push_back(t);
    return kept;
}

} // namespace

void checkText(const RowContext& context, const TableRow& row, Findings& findings)
{
    const std::string& text = row.text;
    auto report = [&](const std::string& rule, const std::string& why) {
        findings.push_back({context.file, row.line, rule, row.id + ": " + why});
    };

    bool stray = false;
    Tokens mine = directives(text, stray);
    if (stray)
        report("directives", "a '%' that begins neither %s nor %.2f");
    if (context.english) {
        bool englishStray = false;
        Tokens theirs = directives(context.english->text, englishStray);
        if (mine != theirs)
            report("directives", "has " + joined(mine) + ", English has " + joined(theirs));
    }

    if (row.id == templateRow) {
        if (text.find("#{selected}") == std::string::npos || text.find("#{total}") == std::string::npos)
            report("template-marks", "needs both #{selected} and #{total}");
    } else if (text.find("#{") != std::string::npos) {
        report("template-marks", "only " + std::string(templateRow) + " carries #{...} marks");
    }

    if (context.area == "web") {
        std::string outside;
        Tokens markup = tags(text, outside);
        if (outside.find_first_of("<&") != std::string::npos)
            report("markup", "'<' or '&' outside a tag");
        if (plainWebTexts.count(row.id) && !markup.empty())
            report("markup", "holds plain text, no markup");
        if (context.english) {
            std::string ignored;
            Tokens theirs = tags(context.english->text, ignored);
            if (!context.ownBreakTags && markup != theirs)
                report("markup", "tags " + joined(markup) + " differ from English " + joined(theirs));
            if (context.ownBreakTags && withoutBreakTags(markup) != withoutBreakTags(theirs))
                report("markup", "tags other than <br>, " + joined(withoutBreakTags(markup)) +
                                     ", differ from English " + joined(withoutBreakTags(theirs)));
        }
    }

    if (cancelConfirmations.count(row.id)) {
        bool bad = text.find_first_of("'\"\n") != std::string::npos;
        for (size_t i = text.find('\\'); i != std::string::npos && !bad; i = text.find('\\', i + 2))
            bad = i + 1 >= text.size() || text[i + 1] != 'n';
        if (bad)
            report("script-string", "a confirmation holds no apostrophe, double quote, line break "
                                    "or backslash other than \\\\n");
    }
    if (scriptLabels.count(row.id) && text.find_first_of("'\n\\") != std::string::npos)
        report("script-string", "a script label holds no apostrophe, line break or backslash");

    if (context.english && !context.ownLines) {
        const std::string& e = context.english->text;
        if (leadingBreaks(text) != leadingBreaks(e) || trailingBreaks(text) != trailingBreaks(e))
            report("line-breaks", "leading or trailing line breaks differ from English");
    }

    // The blank with which a piece meets its neighbour (a value, the operator's
    // input, a link, the next piece) is part of the piece.
    if (context.english && context.endBlanks && !context.english->text.empty()) {
        const std::string& e = context.english->text;
        if (e.front() == ' ' && (text.empty() || text.front() != ' '))
            report("end-blanks", "lost the blank at the start of the English text");
        if (e.back() == ' ' && (text.empty() || text.back() != ' '))
            report("end-blanks", "lost the blank at the end of the English text");
    }

    if (context.area == "main" && context.english) {
        Tokens menu = menuTokens(text);
        Tokens theirs = menuTokens(context.english->text);
        if (menu != theirs)
            report("menu", "letters and numbers " + joined(menu) + " differ from English " + joined(theirs));
    }
    if (context.area == "main" && context.english && answerWordRows.count(row.id)) {
        Tokens mineWords = answerWords(text);
        Tokens theirs = answerWords(context.english->text);
        if (mineWords != theirs)
            report("answer-words", "the words to type, " + joined(mineWords) + ", differ from English " + joined(theirs));
    }
    if (context.area == "main" && freeTextPrompts.count(row.id)) {
        // The console appends " [default]: " itself; a full-width colon or
        // ideographic space would double it just the same.
        for (const char* tail : {":", " ", "\t", "\n", "\xEF\xBC\x9A", "\xE3\x80\x80"})
            if (endsWith(text, tail))
                report("prompt", "a free-text prompt ends without a colon or blank");
    }
}
