// Turns one catalogue table into C++: gen_msgcat TABLE FUNCTION OUTPUT.
//
// A table line is "id<TAB>text"; '#' starts a comment line, empty lines are
// skipped. In the text, \n, \t and \\ stand for a line break, a tab and one
// backslash; no other escape is allowed. Any fault stops the build with the
// file name and line number.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

int fail(const std::string& file, int line, const std::string& why)
{
    std::cerr << file << ":" << line << ": " << why << std::endl;
    return 1;
}

bool validId(const std::string& id)
{
    if (id.empty())
        return false;
    for (char c : id)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
            return false;
    return true;
}

// Writes the text as a C++ string literal; returns false on a bad escape.
bool toLiteral(const std::string& text, std::string& out)
{
    out = "\"";
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\\') {
            if (i + 1 >= text.size())
                return false;
            char next = text[++i];
            if (next == 'n')
                out += "\\n";
            else if (next == 't')
                out += "\\t";
            else if (next == '\\')
                out += "\\\\";
            else
                return false;
        } else if (c == '"') {
            out += "\\\"";
        } else if (c == '\r' || c == '\0') {
            return false;
        } else if (c == '?') {
            out += "\\?"; // keeps "??x" from reading as a trigraph anywhere
        } else if (c >= 0x80) {
            // Raw UTF-8 bytes as octal escapes, so that no digit after them
            // can join an escape.
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += "\"";
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: gen_msgcat TABLE FUNCTION OUTPUT" << std::endl;
        return 2;
    }
    const std::string table = argv[1];
    const std::string function = argv[2];
    const std::string output = argv[3];

    std::ifstream in(table.c_str(), std::ios::binary);
    if (!in) {
        std::cerr << table << ": cannot be read" << std::endl;
        return 1;
    }

    std::ostringstream body;
    std::string line;
    int lineNo = 0;
    int entries = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty() || line[0] == '#')
            continue;
        std::string::size_type tab = line.find('\t');
        if (tab == std::string::npos)
            return fail(table, lineNo, "no tab between id and text");
        std::string id = line.substr(0, tab);
        if (!validId(id))
            return fail(table, lineNo, "bad message id '" + id + "'");
        std::string literal;
        if (!toLiteral(line.substr(tab + 1), literal))
            return fail(table, lineNo, "bad character or escape in the text of " + id);
        body << "        {\"" << id << "\", " << literal << ", sizeof(" << literal << ") - 1},\n";
        ++entries;
    }

    std::ofstream out(output.c_str(), std::ios::binary | std::ios::trunc);
    out << "// Generated from " << table << " by gen_msgcat; do not edit.\n"
        << "#include \"messages/tables.h\"\n\n"
        << "namespace msgcat {\n\n"
        << "void " << function << "(map_t& messages)\n{\n";
    if (entries > 0) {
        out << "    static const struct { const char* id; const char* text; unsigned long length; } entries[] = {\n"
            << body.str()
            << "    };\n"
            << "    for (const auto& e : entries)\n"
            << "        messages[e.id].assign(e.text, e.length);\n";
    } else {
        out << "    (void)messages;\n";
    }
    out << "}\n\n} // namespace msgcat\n";
    out.close();
    if (!out) {
        std::cerr << output << ": cannot be written" << std::endl;
        return 1;
    }
    return 0;
}
