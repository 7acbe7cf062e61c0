// The fatal message table (tests/FATAL_MESSAGES.md) against the library's sources: every check
// written in them, with the file it names, has its row.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

typedef std::pair<std::string, std::string> Row;  // message, file from the repository root

// The table's rows: its first two columns, each in backquotes. A file column that is not one
// path ("the checking operation's source") is kept as "*": the message may come from any file.
std::set<Row> TableRows(const std::string& iTable) {
    std::set<Row> rows;
    std::istringstream in(iTable);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("| `", 0) != 0) continue;
        const std::size_t messageEnd = line.find("` |", 3);
        if (messageEnd == std::string::npos) continue;
        const std::string message = line.substr(3, messageEnd - 3);
        const std::size_t fileStart = messageEnd + 3;
        const std::size_t fileEnd = line.find(" |", fileStart + 1);
        std::string file = line.substr(fileStart + 1, fileEnd - fileStart - 1);
        if (file.size() > 2 && file.front() == '`' && file.back() == '`')
            file = file.substr(1, file.size() - 2);
        else
            file = "*";
        rows.insert(Row(message, file));
    }
    return rows;
}

// What the preprocessor makes of a condition's text: runs of blanks become one, none at the ends.
std::string Stringized(const std::string& iText) {
    std::string out;
    for (char c : iText) {
        const bool blank = std::isspace(static_cast<unsigned char>(c)) != 0;
        if (blank) {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// The text of a source with its comments blanked out (string literals kept).
std::string WithoutComments(const std::string& iText) {
    std::string out = iText;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '"') {
            for (++i; i < out.size() && out[i] != '"'; ++i)
                if (out[i] == '\\') ++i;
        } else if (out.compare(i, 2, "//") == 0) {
            for (; i < out.size() && out[i] != '\n'; ++i) out[i] = ' ';
        } else if (out.compare(i, 2, "/*") == 0) {
            const std::size_t end = out.find("*/", i + 2);
            const std::size_t stop = end == std::string::npos ? out.size() : end + 2;
            for (; i < stop; ++i)
                if (out[i] != '\n') out[i] = ' ';
            --i;
        }
    }
    return out;
}

// Every check of one source: the message it ends with, and the file it names.
std::vector<Row> ChecksIn(const std::string& iText, const std::string& iFile) {
    const struct {
        const char* macro;
        const char* prefix;
    } kMacros[] = {{"XELZOR_CHECK(", "AssertionFailed:"}, {"XELZOR_ASSERT(", "Assertion failed: "}};
    std::vector<Row> checks;
    const std::string text = WithoutComments(iText);
    for (const auto& m : kMacros) {
        const std::string macro = m.macro;
        for (std::size_t at = text.find(macro); at != std::string::npos; at = text.find(macro, at + 1)) {
            if (at > 0 && (std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '_')) continue;
            const std::size_t lineStart = text.rfind('\n', at) + 1;
            if (text.compare(lineStart, 8, "#define ") == 0) continue;  // the macro itself
            std::size_t end = at + macro.size();
            for (int depth = 1; end < text.size() && depth > 0; ++end) {
                if (text[end] == '(') ++depth;
                if (text[end] == ')') --depth;
            }
            const std::string condition = text.substr(at + macro.size(), end - 1 - at - macro.size());
            checks.push_back(Row(m.prefix + Stringized(condition), iFile));
        }
    }
    // Messages written out whole: the checked build's, which name the caller's file. Only a
    // literal that is the whole first argument counts.
    const std::string literal = "XELFatalError(\"";
    for (std::size_t at = text.find(literal); at != std::string::npos; at = text.find(literal, at + 1)) {
        const std::size_t start = at + literal.size();
        const std::size_t end = text.find('"', start);
        if (text.compare(end, 2, "\",") != 0) continue;  // a message made from a condition: the macros
        checks.push_back(Row(text.substr(start, end - start), "*"));
    }
    return checks;
}

std::string ReadFile(const fs::path& iPath) {
    std::ifstream in(iPath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(FatalMessageTable, ListsEveryCheckOfTheSources) {
    const fs::path root(ZOR_SOURCE_DIR);
    const fs::path tablePath = root / "tests" / "FATAL_MESSAGES.md";
    if (!fs::exists(tablePath)) GTEST_SKIP() << "the source tree is not at " << root.string();
    const std::set<Row> rows = TableRows(ReadFile(tablePath));
    ASSERT_LT(40u, rows.size()) << "the table's rows were not read";

    std::vector<fs::path> sources;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / "ZorInterfaces")) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".h" || extension == ".cpp")) sources.push_back(entry.path());
    }
    ASSERT_LT(20u, sources.size());

    std::size_t checks = 0;
    for (const fs::path& source : sources) {
        const std::string file = fs::relative(source, root).generic_string();
        for (const Row& check : ChecksIn(ReadFile(source), file)) {
            ++checks;
            const bool listed = rows.count(check) || rows.count(Row(check.first, "*"));
            EXPECT_TRUE(listed) << "not in tests/FATAL_MESSAGES.md: " << check.first << " (" << check.second << ")";
        }
    }
    EXPECT_LT(50u, checks) << "the sources' checks were not found";
}

// The reader itself, on the forms the sources use.
TEST(FatalMessageTable, ReadsChecksAsThePreprocessorWritesThem) {
    const std::string source =
        "#define XELZOR_CHECK(iCond) \\\n    XELFatalError(\"AssertionFailed:\" #iCond, nullptr)\n"
        "    XELZOR_CHECK((0 < iCount) &&\n        (0 < iSize));  // XELZOR_CHECK(comment)\n"
        "/* XELZOR_ASSERT(block) */ XELZOR_ASSERT(_node == (((_XELZorCollec *)_collec)->*_Assign)(_node, iValue));\n"
        "    MY_XELZOR_CHECK(other); XELFatalError(\"AssertionFailed:whole\", nullptr);\n";
    const std::vector<Row> expected = {
        Row("AssertionFailed:(0 < iCount) && (0 < iSize)", "f.h"),
        Row("Assertion failed: _node == (((_XELZorCollec *)_collec)->*_Assign)(_node, iValue)", "f.h"),
        Row("AssertionFailed:whole", "*"),
    };
    EXPECT_EQ(expected, ChecksIn(source, "f.h"));

    const std::set<Row> rows = TableRows(
        "| Message | File | Covered by |\n|---|---|---|\n| `AssertionFailed:a` | `x/y.h` | `T.t` |\n"
        "| `AssertionFailed:b` | the checking operation's source | `T.u` |\n");
    EXPECT_EQ((std::set<Row>{Row("AssertionFailed:a", "x/y.h"), Row("AssertionFailed:b", "*")}), rows);
}

}  // namespace
