// The fatal message tables against the library: tests/FATAL_MESSAGES.md lists every check
// written in the sources, with the file it names; the README's table of what is fatal gives,
// for every message a caller can reach, the file it names and its most likely cause, and each
// of its rows is triggered here the way its cause column says. A program of its own, linked
// with the shared library as a caller's module is, so a check compiled into it names the
// caller's copy of a header and a check inside the library the library's.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#if defined(_WIN32)
#    include <process.h>
#else
#    include <unistd.h>
#endif

#include "XELZor.h"
#include "XELZorDescriptor.h"
#include "XELZorHash.h"
#include "XELZorHashMap.h"
#include "XELZorHashMultiMap.h"
#include "XELZorList.h"
#include "XELZorTyped.h"
#include "XELZorVector.h"

namespace {

namespace fs = std::filesystem;

// An ordered pair, so a std::set of rows drops duplicates and a lookup must match both halves. The
// second half may also be "*", which no real path equals.
typedef std::pair<std::string, std::string> Row;  // message, file from the repository root

// A table cell's text as it reads: a pipe inside a cell is written `\|`.
std::string Unescaped(std::string iText) {
    // Erasing the backslash moves the pipe to `at`, so the next search starts at `at + 1`, just
    // behind the pipe it freed: `c \|\| d` becomes `c || d`.
    for (std::size_t at = iText.find("\\|"); at != std::string::npos; at = iText.find("\\|", at + 1))
        iText.erase(at, 1);
    return iText;
}

// The table's rows: its first two columns, each in backquotes. A file column that is not one
// path ("the checking operation's source") is kept as "*": the message may come from any file.
std::set<Row> TableRows(const std::string& iTable) {
    std::set<Row> rows;
    std::istringstream in(iTable);
    std::string line;
    while (std::getline(in, line)) {
        // Only lines that open with a backquoted cell are rows, which leaves out the header and
        // the `|---|` line. The text of the message then starts at position 3.
        if (line.rfind("| `", 0) != 0) continue;
        // The end is a backquote, a blank and a pipe together, so an escaped pipe inside the
        // message, which has a backslash before it, does not end the cell early.
        const std::size_t messageEnd = line.find("` |", 3);
        if (messageEnd == std::string::npos) continue;
        const std::string message = Unescaped(line.substr(3, messageEnd - 3));
        // Just past the pipe, on the blank before the file cell. For "| `AssertionFailed:a` |
        // `x/y.h` | `T.t` |" messageEnd is 20 and fileStart 23, so the cell starts at 24; its
        // closing " |" is found at 31, which gives 31 - 23 - 1 = 7 characters, the path with its
        // backquotes.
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
    // Conditions are often broken over several source lines, while the message holds them on one
    // line. A blank is added only after a non-blank, so leading blanks vanish, and the loop after
    // this one takes off a trailing one.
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
    // Comments are overwritten with blanks rather than cut out, and newlines stay, so every line
    // still begins where it did. ChecksIn needs that to find the start of a line.
    std::string out = iText;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '"') {
            for (++i; i < out.size() && out[i] != '"'; ++i)
                if (out[i] == '\\') ++i;
        } else if (out.compare(i, 2, "//") == 0) {
            // Stops on the newline without blanking it; the outer loop then steps over it.
            for (; i < out.size() && out[i] != '\n'; ++i) out[i] = ' ';
        } else if (out.compare(i, 2, "/*") == 0) {
            // A block comment that is never closed runs to the end of the text.
            const std::size_t end = out.find("*/", i + 2);
            const std::size_t stop = end == std::string::npos ? out.size() : end + 2;
            for (; i < stop; ++i)
                if (out[i] != '\n') out[i] = ' ';
            // The loop above leaves `i` on the first character after the comment, and the outer
            // loop adds one more. Without this step back that character would go unseen, and if it
            // were a quote, the literal it opens would be read as code.
            --i;
        }
    }
    return out;
}

// Every check of one source: the message it ends with, and the file it names.
std::vector<Row> ChecksIn(const std::string& iText, const std::string& iFile) {
    // Each macro with the text its message puts before the condition. The names include the
    // opening parenthesis, so a match is a use with arguments. The last prefix ends in `!` because
    // that macro reports its condition negated.
    const struct {
        const char* macro;
        const char* prefix;
    } kMacros[] = {{"XELZOR_CHECK(", "AssertionFailed:"},
                   {"XELZOR_ASSERT(", "Assertion failed: "},
                   {"XELZOR_BODY_CHANGE(", "AssertionFailed:!"}};
    // Filled macro by macro, then with the messages written out whole, so the result is not in
    // source order when a file mixes the forms. The test of this reader compares a vector and
    // depends on that order.
    std::vector<Row> checks;
    const std::string text = WithoutComments(iText);
    for (const auto& m : kMacros) {
        const std::string macro = m.macro;
        for (std::size_t at = text.find(macro); at != std::string::npos; at = text.find(macro, at + 1)) {
            // The match must not be the tail of a longer identifier, as it is in MY_XELZOR_CHECK(.
            if (at > 0 && (std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '_')) continue;
            // When no newline comes before the match, rfind answers npos, and adding 1 wraps it to
            // 0, the start of the text.
            const std::size_t lineStart = text.rfind('\n', at) + 1;
            if (text.compare(lineStart, 8, "#define ") == 0) continue;  // the macro itself
            // Walks to the parenthesis that closes the macro call, counting nested ones, and stops
            // one past it. In "XELZOR_CHECK(a(b))" `end` starts at 13 and finishes at 18, so the
            // condition is the 18 - 1 - 13 = 4 characters "a(b)".
            std::size_t end = at + macro.size();
            for (int depth = 1; end < text.size() && depth > 0; ++end) {
                if (text[end] == '(') ++depth;
                if (text[end] == ')') --depth;
            }
            const std::string condition = text.substr(at + macro.size(), end - 1 - at - macro.size());
            // The stringizing operator would give this same text, so the row can be compared
            // directly with the message in the table.
            checks.push_back(Row(m.prefix + Stringized(condition), iFile));
        }
    }
    // Messages written out whole: the checked build's, which name the caller's file. Only a
    // literal that is the whole first argument counts.
    const std::string literal = "XELFatalError(\"";
    for (std::size_t at = text.find(literal); at != std::string::npos; at = text.find(literal, at + 1)) {
        const std::size_t start = at + literal.size();
        const std::size_t end = text.find('"', start);
        // A whole first argument has its closing quote followed at once by a comma. In
        // `"AssertionFailed:" #iCond` a blank follows instead, so the macro's own body adds no
        // row.
        if (text.compare(end, 2, "\",") != 0) continue;  // a message made from a condition: the macros
        // The file is given as "*", so only a table row whose file column is not a single path can
        // list this message.
        checks.push_back(Row(text.substr(start, end - start), "*"));
    }
    return checks;
}

// Reads the bytes as they are. A file that cannot be opened gives an empty string, not an error;
// the callers rely on this to skip a missing source tree and to notice a child that left no
// report.
std::string ReadFile(const fs::path& iPath) {
    std::ifstream in(iPath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Checks one direction only: each check found in the sources must have a row. A row whose check no
// longer exists in the sources is not reported here.
TEST(FatalMessageTable, ListsEveryCheckOfTheSources) {
    const fs::path root(ZOR_SOURCE_DIR);
    const fs::path tablePath = root / "tests" / "FATAL_MESSAGES.md";
    // The path is fixed when the program is built, so a binary run where that tree is absent skips
    // instead of failing.
    if (!fs::exists(tablePath)) GTEST_SKIP() << "the source tree is not at " << root.string();
    const std::set<Row> rows = TableRows(ReadFile(tablePath));
    // A floor, not an exact count: at least 41 rows must have been read, or a change in the
    // table's layout would show up as a flood of unlisted checks.
    ASSERT_LT(40u, rows.size()) << "the table's rows were not read";

    std::vector<fs::path> sources;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / "ZorInterfaces")) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".h" || extension == ".cpp")) sources.push_back(entry.path());
    }
    // Without a floor on the files, an empty or moved folder would leave the loop below nothing to
    // check, and the test would pass.
    ASSERT_LT(20u, sources.size());

    std::size_t checks = 0;
    for (const fs::path& source : sources) {
        // The generic form uses forward slashes on every platform, as the table's paths do.
        const std::string file = fs::relative(source, root).generic_string();
        for (const Row& check : ChecksIn(ReadFile(source), file)) {
            ++checks;
            // A check is listed by its exact file or by a row for any file. A check whose own file
            // is "*" can only match the second kind.
            const bool listed = rows.count(check) || rows.count(Row(check.first, "*"));
            EXPECT_TRUE(listed) << "not in tests/FATAL_MESSAGES.md: " << check.first << " (" << check.second << ")";
        }
    }
    // Guards the extraction itself: if the macros were renamed, ChecksIn would find next to
    // nothing and the loop above would succeed without having compared anything.
    EXPECT_LT(50u, checks) << "the sources' checks were not found";
}

// The reader itself, on the forms the sources use.
TEST(FatalMessageTable, ReadsChecksAsThePreprocessorWritesThem) {
    // Covers what must be left out (the macro's definition, a use in a line comment, a use in a
    // block comment, a longer identifier) next to what must be found (a condition over two lines,
    // nested parentheses, a message written out whole).
    const std::string source =
        "#define XELZOR_CHECK(iCond) \\\n    XELFatalError(\"AssertionFailed:\" #iCond, nullptr)\n"
        "    XELZOR_CHECK((0 < iCount) &&\n        (0 < iSize));  // XELZOR_CHECK(comment)\n"
        "/* XELZOR_ASSERT(block) */ XELZOR_ASSERT(_node == (((_XELZorCollec *)_collec)->*_Assign)(_node, iValue));\n"
        "    MY_XELZOR_CHECK(other); XELFatalError(\"AssertionFailed:whole\", nullptr);\n";
    // In the order ChecksIn appends: the XELZOR_CHECK uses, the XELZOR_ASSERT uses, then the
    // literals. The two-line condition comes back with its newline and indent as one blank.
    const std::vector<Row> expected = {
        Row("AssertionFailed:(0 < iCount) && (0 < iSize)", "f.h"),
        Row("Assertion failed: _node == (((_XELZorCollec *)_collec)->*_Assign)(_node, iValue)", "f.h"),
        Row("AssertionFailed:whole", "*"),
    };
    EXPECT_EQ(expected, ChecksIn(source, "f.h"));

    const std::set<Row> rows = TableRows(
        "| Message | File | Covered by |\n|---|---|---|\n| `AssertionFailed:a` | `x/y.h` | `T.t` |\n"
        "| `AssertionFailed:b` | the checking operation's source | `T.u` |\n"
        "| `AssertionFailed:c \\|\\| d` | `x/z.h` | `T.v` |\n");
    // The outer parentheses keep the commas inside the braces from being read as separators
    // between the macro's arguments.
    EXPECT_EQ((std::set<Row>{Row("AssertionFailed:a", "x/y.h"), Row("AssertionFailed:b", "*"),
                             Row("AssertionFailed:c || d", "x/z.h")}),
              rows);
}

// ---------------------------------------------------------------------------------------------
// The README's table of what is fatal, triggered row by row.

// One row of the README's table: the messages of its first column, the files of its second
// (none: any file, as "the operation's source"), and its cause, the third column.
struct FatalRow {
    // Unescaped and whole, prefix included, because RowFor compares them for equality with the
    // message of a report.
    std::vector<std::string> messages;
    // Either bare names or paths with a folder; FileMatch treats the two differently.
    std::vector<std::string> files;
    // Kept exactly as written, backquotes included, so the phrases in Misuses() must be spelled as
    // the README spells them, such as "compared a miss with `End()`".
    std::string cause;
};

// The backquoted spans of one table cell.
std::vector<std::string> Quoted(const std::string& iCell) {
    std::vector<std::string> spans;
    // Backquotes are taken in pairs, and the next search starts after the closing one. An opening
    // backquote without a partner ends the loop and yields nothing.
    for (std::size_t at = iCell.find('`'); at != std::string::npos;) {
        const std::size_t end = iCell.find('`', at + 1);
        if (end == std::string::npos) break;
        spans.push_back(Unescaped(iCell.substr(at + 1, end - at - 1)));
        at = iCell.find('`', end + 1);
    }
    return spans;
}

// Tells messages from other backquoted words in a row's first column, by the two prefixes the
// checks use.
bool IsMessage(const std::string& iText) {
    return iText.rfind("AssertionFailed:", 0) == 0 || iText.rfind("Assertion failed: ", 0) == 0;
}

// The README's section "## What is fatal", up to the next section.
std::string FatalSection(const std::string& iReadme) {
    // The match includes the newline before the heading, so `start` stands on that newline. A
    // README without the section gives an empty string, hence no rows, and the death test then
    // stops at its minimum row count.
    const std::size_t start = iReadme.find("\n## What is fatal\n");
    if (start == std::string::npos) return std::string();
    // Searching from `start + 1` keeps the section's own heading from being found as the next one.
    // A "###" heading does not end the section, since a blank must follow the second `#`.
    const std::size_t end = iReadme.find("\n## ", start + 1);
    return iReadme.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The table's rows (the lines that begin with "| `", split at " | ").
std::vector<FatalRow> FatalRows(const std::string& iSection) {
    std::vector<FatalRow> rows;
    std::istringstream in(iSection);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("| `", 0) != 0) continue;
        std::vector<std::string> cells;
        // Starts behind the leading "| " and cuts at each blank, pipe, blank. An escaped pipe has
        // a backslash before it and so never splits a cell. The last cell keeps the line's closing
        // " |", which does no harm because only the first three cells are used.
        for (std::size_t at = 2;;) {
            const std::size_t end = line.find(" | ", at);
            cells.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
            if (end == std::string::npos) break;
            at = end + 3;
        }
        // This table has four columns; a row with fewer cells is left out instead of being read
        // with a wrong cause.
        if (cells.size() < 4) continue;
        FatalRow row;
        for (const std::string& span : Quoted(cells[0]))
            if (IsMessage(span)) row.messages.push_back(span);
        // A span counts as a file only if it has a dot. A cell such as "the operation's source"
        // gives none, and an empty list means any file.
        for (const std::string& span : Quoted(cells[1]))
            if (span.find('.') != std::string::npos) row.files.push_back(span);
        row.cause = cells[2];
        rows.push_back(row);
    }
    return rows;
}

// The conditions the README names as the bodies' own invariants, which a caller reaches only
// through overwritten or freed memory: the backquoted spans of the paragraph after the table
// that begins "The other messages (".
std::set<std::string> InternalConditions(const std::string& iSection) {
    std::set<std::string> conditions;
    // Without this sentence the set is empty, and the death test then expects a table row for
    // every listed message.
    const std::size_t start = iSection.find("The other messages (");
    if (start == std::string::npos) return conditions;
    // Points one past the last closing backquote, so that Quoted still sees the pair complete.
    // From "(`0 == n`, `m`) guard" the conditions are "0 == n" and "m", without any message
    // prefix.
    const std::size_t end = iSection.find("`)", start) + 1;
    for (const std::string& span : Quoted(iSection.substr(start, end - start))) conditions.insert(span);
    return conditions;
}

// Cuts at the last separator of either kind, since a reported path is written the way the platform
// writes it. A path without a separator is returned whole.
std::string Basename(const std::string& iPath) {
    const std::size_t slash = iPath.find_last_of("/\\");
    return slash == std::string::npos ? iPath : iPath.substr(slash + 1);
}

// Makes a reported path comparable with the README's, which are written with forward slashes.
std::string Generic(std::string iPath) {
    for (char& c : iPath)
        if (c == '\\') c = '/';
    return iPath;
}

// How well a row's file column names a reported path: 2 for the exact path (a file named with
// its folder), 1 for the name alone (a bare name, or no file: any), 0 for no match.
int FileMatch(const FatalRow& iRow, const std::string& iPath) {
    // A weak match, so a row that names the exact path wins over this one, while a row that gives
    // only the file's name ties with it.
    if (iRow.files.empty()) return 1;
    int best = 0;
    for (const std::string& file : iRow.files) {
        // A file written with a folder must equal the whole reported path. `lib/a.h` matches
        // "lib/a.h" with 2, but gives 0 for "/opt/lib/a.h"; a bare `a.h` gives 1 for both.
        if (file.find('/') != std::string::npos) {
            if (Generic(iPath) == file) best = 2;
        } else if (Basename(iPath) == file && best < 1) {
            best = 1;
        }
    }
    return best;
}

// The row the table gives for a message reported from a path: among the rows that list the
// message, the one whose file column names the path most exactly; -1 for none, -2 when two rows
// tie.
int RowFor(const std::vector<FatalRow>& iRows, const std::string& iMessage, const std::string& iPath) {
    // `best` starts at 0, so a row that lists the message but names another file is never chosen.
    // With rows for `a.h` and `lib/a.h` and a report from "lib/a.h", the first scores 1 and the
    // second 2, so the answer is the second.
    int found = -1, best = 0;
    for (std::size_t i = 0; i < iRows.size(); ++i) {
        bool listed = false;
        for (const std::string& m : iRows[i].messages) listed = listed || m == iMessage;
        if (!listed) continue;
        const int match = FileMatch(iRows[i], iPath);
        if (match > best) {
            best = match;
            found = static_cast<int>(i);
        } else if (match == best && match > 0) {
            // A tie is not final: a later row with a better match still replaces the -2.
            found = -2;
        }
    }
    return found;
}

// A fatal report: the message and the file of "XELFatalError: <message> (<file>:<line>)".
struct Report {
    // An empty message means that no report could be read. The line number is only printed in
    // failure texts and never compared.
    std::string message, file, line;
};

Report ParseReport(const std::string& iOutput) {
    Report report;
    const std::string tag = "XELFatalError: ";
    // Searches from the end, so other output before the report does not matter, and of several
    // reports the last one counts.
    const std::size_t start = iOutput.rfind(tag);
    if (start == std::string::npos) return report;
    std::string text = iOutput.substr(start + tag.size());
    text = text.substr(0, text.find('\n'));
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.pop_back();
    // The last " (" opens the location, because a condition may contain parentheses of its own: in
    // "AssertionFailed:a (b) (dir/f.cpp:12)" the message is "AssertionFailed:a (b)". Likewise the
    // last colon is the one before the line number.
    const std::size_t open = text.rfind(" (");
    const std::size_t colon = text.rfind(':');
    // Anything not shaped like a report returns before a field is set, so callers need to test
    // only the message.
    if (open == std::string::npos || colon == std::string::npos || colon < open || text.back() != ')') return report;
    report.message = text.substr(0, open);
    // For "a (f.h:12)" `open` is 1, `colon` is 6 and the size is 10: the file is the 3 characters
    // from 3, "f.h", and the line the 2 characters from 7, "12", without the closing parenthesis.
    report.file = text.substr(open + 2, colon - open - 2);
    report.line = text.substr(colon + 1, text.size() - colon - 2);
    return report;
}

// A misuse, written the way the row's cause column says a caller writes it, and the row it must
// land in: a phrase of that row's cause. Under the checked library an iterator misuse may be
// caught first as a stale iterator: then the checked phrase names the row.
struct Misuse {
    // Used only to label failures; the position in the list, not this name, identifies the report
    // file.
    const char* name;
    // Must occur in the cause of exactly one README row. The test fails if no row contains it and
    // also if two do.
    const char* cause;
    // Runs only in the child process and is expected not to return, so it may leave its containers
    // in any state.
    std::function<void()> run;
    // Null when the misuse lands in the same row with and without the checked library.
    const char* checkedCause = nullptr;
    bool freshProcess = false;  // run in a process of its own, not a copy of this one
};

// Their addresses serve as three distinct pointers that are not null.
int gA = 1, gB = 2, gC = 3;
void* const kA = &gA;
void* const kB = &gB;
void* const kC = &gC;

// What the element policy of a set does when it stores: it inserts into that same set.
XELZorHash* gChangedSet = nullptr;
// The test against kC stops the recursion: storing kA inserts kC into the same set, and if that
// insert stores through here as well, it goes no further.
void StoreAndChangeTheSet(void* iAdr, void* iPtr) {
    *static_cast<void**>(iAdr) = iPtr;
    if (gChangedSet && iPtr != kC) gChangedSet->Insert(kC);
}

// An equality that erases the element it is compared with from gChangedSet.
bool EqualAndEraseIt(void* iStored, void* iProbe) {
    // The erase happens in the middle of a lookup, which is what the misuse needs. The result is
    // still the plain pointer comparison, so only the change to the set is out of the ordinary.
    if (XELZorHash* const set = gChangedSet) {
        gChangedSet = nullptr;  // the Find below calls this equality again
        set->Erase(set->Find(iStored));
    }
    return iStored == iProbe;
}

// What the element policy of a vector does when it reads: it changes that same vector.
XELZorVector* gChangedVector = nullptr;
void* GetAndChangeTheVector(void* iSlot) {
    // Changes the capacity while the vector is in the middle of a read. With gChangedVector null
    // this is an ordinary read of the slot, so the vector can be filled first.
    if (XELZorVector* const v = gChangedVector) {
        gChangedVector = nullptr;  // once: the copy Capacity makes reads through here too
        v->Capacity(8);
    }
    return *static_cast<void**>(iSlot);
}

// A word element compared by its bytes: a valid descriptor, which each misuse spoils its way.
XELZorDescriptor WordDescriptor() {
    // The empty braces zero every field, so the function entries not set below are null. The
    // misuses about a missing `_Hash` or `_Equal` build on that.
    XELZorDescriptor d = {};
    d._size = sizeof d;
    d._flags = XELZorDescriptor::TriviallyCopyable | XELZorDescriptor::TriviallyRelocatable |
               XELZorDescriptor::TriviallyDestructible | XELZorDescriptor::ByteKey;
    d._elemSize = sizeof(std::uint64_t);
    d._elemAlign = alignof(std::uint64_t);
    d._name = "word";
    return d;
}
// A word that must be made by its function: neither copied nor relocated by its bytes.
void MakeWord(void* iWhere, void* iSource) { std::memcpy(iWhere, &iSource, sizeof iSource); }
XELZorDescriptor MadeWordDescriptor() {
    XELZorDescriptor d = WordDescriptor();
    // Replaces the flags instead of adding to them, which drops the two that allow copying and
    // relocating by bytes. With `_Make` set and no `_Copy`, a list can take elements but has no
    // way to copy them.
    d._flags = XELZorDescriptor::TriviallyDestructible | XELZorDescriptor::ByteKey;
    d._Make = MakeWord;
    return d;
}

// Each call builds a separate list with the same two elements, so when a misuse mixes two of them,
// only the container an iterator belongs to is wrong, not the contents.
XELZorList TwoElementList() {
    XELZorList list;
    list.Insert(list.End(), kA);
    list.Insert(list.End(), kB);
    return list;
}

// A handle used after its destructor ran, its storage still there (as through a dangling
// reference). The destructor leaves the handle without a body; an optimiser may drop that last
// store to an object whose life ends, so it is written here again, through the handle's
// protected body pointer. Each of the handles' checks for a body: through a non-const member,
// a const member, and a copy or assignment.
template <class Handle>
void ForgetBody(Handle& ioHandle);
// These specialisations must come before the first use of WithoutBody with their type. The general
// template is only declared, so a handle type without a specialisation does not link.
template <>
void ForgetBody(XELZorVector& ioHandle) {
    // Deriving gives access to the protected member, and the using declaration makes it public in
    // Access. The pointer to member still has the type of the class that declares it, so it can be
    // applied to a plain handle; no Access object is ever made.
    struct Access : XELZorVector {
        using XELZorVector::_vector;
    };
    (ioHandle.*&Access::_vector)._non_const = nullptr;
}
template <>
void ForgetBody(XELZorList& ioHandle) {
    struct Access : XELZorList {
        using XELZorList::_list;
    };
    (ioHandle.*&Access::_list)._non_const = nullptr;
}
template <class Hash>
void ForgetHashBody(Hash& ioHandle) {
    // The base is a template parameter here, so one body serves the three hash containers, which
    // all keep their body pointer in a member of the same name.
    struct Access : Hash {
        using Hash::_hash;
    };
    (ioHandle.*&Access::_hash)._non_const = nullptr;
}
// This and the next two only forward: each handle type needs its own full specialisation, and the
// work is the same for all three.
template <>
void ForgetBody(XELZorHash& ioHandle) {
    ForgetHashBody(ioHandle);
}
template <>
void ForgetBody(XELZorHashMap& ioHandle) {
    ForgetHashBody(ioHandle);
}
template <>
void ForgetBody(XELZorHashMultiMap& ioHandle) {
    ForgetHashBody(ioHandle);
}

template <class Handle>
void WithoutBody(const std::function<void(Handle&)>& iCall) {
    // Raw storage rather than a local handle: the destructor is called by hand below, and a local
    // would be destroyed a second time at the end of the scope. The alignment is what placement
    // new requires.
    alignas(Handle) unsigned char storage[sizeof(Handle)];
    Handle* handle = new (storage) Handle;
    handle->~Handle();
    // After the destructor and before the call, so that the call finds a null body pointer
    // whatever the optimiser did with the destructor's last store.
    ForgetBody(*handle);
    iCall(*handle);
}

// Builds the list in the order the test runs it; the index also names the report file. Every
// lambda makes its own containers, so a misuse depends on no other and can be added or removed
// alone.
std::vector<Misuse> Misuses() {
    // Phrases shared by several misuses. They are searched for literally in the cause column, so a
    // rewording in the README must be repeated here.
    const char* const kMissAsEnd = "compared a miss with `End()`";
    const char* const kOtherContainer = "handed another container's iterator";
    const char* const kNoBody = "called a member of a handle that holds no body";
    const char* const kStale = "used an iterator at an element that was erased";
    const char* const kBadDescriptor = "that breaks its rules";
    std::vector<Misuse> misuses = {
        {"Find == End", kMissAsEnd,
         [] {
             XELZorHash set;
             // Only kA is in the set, so the Find of kB below misses.
             set.Insert(kA);
             (void)(set.Find(kB) == set.End());
         }},
        {"!= over two lists", kMissAsEnd,
         [] {
             XELZorList one = TwoElementList(), two = TwoElementList();
             (void)(one.Begin() != two.Begin());
         }},
        {"list Erase of another list's iterator", kOtherContainer,
         [] {
             XELZorList one = TwoElementList(), two = TwoElementList();
             one.Erase(two.Begin());
         }},
        {"set PositionOf another set's iterator", kOtherContainer,
         [] {
             XELZorHash one, two;
             two.Insert(kA);
             (void)one.PositionOf(two.Begin());
         }},
        {"EraseAt of what Next answers after the last element", "called `EraseAt(nullptr)`",
         [] {
             XELZorList list = TwoElementList();
             // Prev of null answers the last element, so Next of it has nothing to answer, and it
             // is that null which reaches EraseAt.
             void* const last = list.Prev(nullptr);
             list.EraseAt(list.Next(last));
         }},
        {"list Erase of the empty iterator", kOtherContainer,
         [] {
             XELZorList one = TwoElementList();
             // An iterator made by default belongs to no container at all, and the table counts it
             // with those of another container.
             one.Erase(XELZorIterator());
         }},
        {"list Insert at another list's iterator", kOtherContainer,
         [] {
             XELZorList one = TwoElementList(), two = TwoElementList();
             one.Insert(two.Begin(), kC);
         }},
        {"set Erase of another set's iterator", kOtherContainer,
         [] {
             XELZorHash one, two;
             // Both sets hold the same key, so the iterator is wrong only by its owner.
             one.Insert(kA);
             two.Insert(kA);
             one.Erase(two.Begin());
         }},
        {"map[it] of another map's iterator", kOtherContainer,
         [] {
             XELZorHashMap one, two;
             one.Insert(kA, kB);
             two.Insert(kA, kB);
             XELZorIterator other = two.Begin();
             (void)one[other];
         }},
        {"multimap Key of another multimap's iterator", kOtherContainer,
         [] {
             XELZorHashMultiMap one, two;
             one.Insert(kA, kB);
             two.Insert(kA, kB);
             XELZorIterator other = two.Begin();
             (void)one.Key(other);
         }},
        {"list from the ends of two lists", kOtherContainer,
         [] {
             XELZorList one = TwoElementList(), two = TwoElementList();
             XELZorList copy(one.Begin(), two.End());
         }},
        {"a - b over two lists", "`a - b` over iterators of two containers",
         [] {
             XELZorList one = TwoElementList(), two = TwoElementList();
             (void)(one.Begin() - two.Begin());
         }},
        {"store into a vector without storage", "stored through the empty iterator",
         [] {
             XELZorVector v;
             v[0] = kA;
         }},
        {"store past the append position", "stored through the empty iterator",
         [] {
             XELZorVector v(4);
             // The vector has room for four elements but holds none, so the append position is 0
             // and index 1 lies one beyond it.
             v[1] = kA;
         }},
        {"store through a missed Find", "stored through the empty iterator",
         [] {
             XELZorHash set;
             set.Find(kA) = kB;
         }},
        {"++ on a missed Find", "stepped the empty iterator",
         [] {
             XELZorHash set;
             XELZorIterator it = set.Find(kA);
             ++it;
         }},
        {"-- on a refused Insert", "stepped the empty iterator",
         [] {
             XELZorHash set;
             set.Insert(kA);
             // The key is already there, so this second Insert is refused and its answer is the
             // empty iterator.
             XELZorIterator it = set.Insert(kA);
             --it;
         }},
        {"store through a list's End()", "stored through `End()`",
         [] {
             XELZorList list = TwoElementList();
             XELZorIterator end = list.End();
             // Assigning a pointer to an iterator stores through it; it does not move the
             // iterator. At End() there is no element to store into.
             end = kC;
         }},
        {"-- at a vector's first slot", "`--` at a vector's first slot",
         [] {
             XELZorVector v(2);
             v[0] = kA;
             XELZorIterator it = v.Begin();
             --it;
         }},
        {"++ past a full vector's End()", "`++` at a vector's capacity end",
         [] {
             XELZorVector v(1);
             v[0] = kA;
             // The capacity is 1 and the only slot is filled, so End() already stands at the
             // capacity end.
             XELZorIterator it = v.End();
             ++it;
         }},
        {"vector Begin", kNoBody, [] { WithoutBody<XELZorVector>([](XELZorVector& v) { v.Begin(); }); }},
        {"const vector Size", kNoBody,
         [] { WithoutBody<XELZorVector>([](XELZorVector& v) { (void)static_cast<const XELZorVector&>(v).Size(); }); }},
        {"vector Capacity(n)", kNoBody, [] { WithoutBody<XELZorVector>([](XELZorVector& v) { v.Capacity(4); }); }},
        {"vector assignment", kNoBody,
         [] {
             WithoutBody<XELZorVector>([](XELZorVector& v) {
                 // The target is a sound vector; only the source of the assignment has no body.
                 XELZorVector other(2);
                 other = v;
             });
         }},
        {"list Insert", kNoBody,
         [] { WithoutBody<XELZorList>([](XELZorList& l) { l.Insert(XELZorIterator(), kA); }); }},
        {"const list Size", kNoBody,
         [] { WithoutBody<XELZorList>([](XELZorList& l) { (void)static_cast<const XELZorList&>(l).Size(); }); }},
        {"list copy", kNoBody, [] { WithoutBody<XELZorList>([](XELZorList& l) { XELZorList copy(l); }); }},
        {"set Insert", kNoBody, [] { WithoutBody<XELZorHash>([](XELZorHash& h) { h.Insert(kA); }); }},
        {"const set Find", kNoBody,
         [] { WithoutBody<XELZorHash>([](XELZorHash& h) { (void)static_cast<const XELZorHash&>(h).Find(kA); }); }},
        {"set copy", kNoBody, [] { WithoutBody<XELZorHash>([](XELZorHash& h) { XELZorHash copy(h); }); }},
        {"map Insert", kNoBody, [] { WithoutBody<XELZorHashMap>([](XELZorHashMap& m) { m.Insert(kA, kB); }); }},
        {"const map [key]", kNoBody,
         [] { WithoutBody<XELZorHashMap>([](XELZorHashMap& m) { (void)static_cast<const XELZorHashMap&>(m)[kA]; }); }},
        {"map copy", kNoBody, [] { WithoutBody<XELZorHashMap>([](XELZorHashMap& m) { XELZorHashMap copy(m); }); }},
        {"multimap Insert", kNoBody,
         [] { WithoutBody<XELZorHashMultiMap>([](XELZorHashMultiMap& m) { m.Insert(kA, kB); }); }},
        {"const multimap Find", kNoBody,
         [] {
             WithoutBody<XELZorHashMultiMap>(
                 [](XELZorHashMultiMap& m) { (void)static_cast<const XELZorHashMultiMap&>(m).Find(kA, kB); });
         }},
        {"multimap copy", kNoBody,
         [] { WithoutBody<XELZorHashMultiMap>([](XELZorHashMultiMap& m) { XELZorHashMultiMap copy(m); }); }},
        {"a policy that inserts into its own set", "changed the same set or map",
         [] {
             XELZorAllocator reentrant(nullptr, nullptr, StoreAndChangeTheSet, XELZorMemNothing, XELZorMemGet, nullptr,
                                       sizeof(void*));
             XELZorHash set(reentrant, XELZorHashCompare{XELZorPointerHash, XELZorPointerEqual});
             // Set after construction, so the store entry changes the set only during the Insert
             // below.
             gChangedSet = &set;
             set.Insert(kA);
         }},
        {"an equality that erases from its own set during a lookup", "the set or map it looks in",
         [] {
             XELZorHash set(XELZorHashCompare{XELZorPointerHash, EqualAndEraseIt});
             set.Insert(kA);
             // Set after the first Insert, so the equality erases only when the lookup calls it.
             gChangedSet = &set;
             (void)set.Lookup(kA);
         }},
        {"a vector policy whose read changes its vector", "changed the same vector",
         [] {
             const XELZorAllocator reentrant(XELZorMemAlloc, XELZorMemFree, XELZorMemStore, XELZorMemNothing,
                                             GetAndChangeTheVector, nullptr, sizeof(void*));
             XELZorVector v(2, reentrant);
             v[0] = kA;
             v[1] = kB;
             // Set once both elements are in place, so that the Read is the first to find it and
             // the capacity changes under a read of two elements.
             gChangedVector = &v;
             void* values[2];
             v.Read(0, 2, values);
         }},
        {"a carving policy of element size 0", "called `XELZorCarvingAllocator`",
         [] { (void)XELZorCarvingAllocator(XELZorMemStore, XELZorMemNothing, 0, alignof(void*)); }},
        {"a carving policy's allocation of zero elements", "a `XELZorCarvingAllocator` policy's `_Alloc`",
         [] {
             // A valid policy with element size 8 and alignment 32; the misuse is the count of
             // zero given to its allocation entry.
             const XELZorAllocator carving = XELZorCarvingAllocator(XELZorMemStore, XELZorMemNothing, 8, 32);
             (void)carving._Alloc(0, 8);
         }},
        {"a carving policy's free of a null holder", "called a built-in policy entry",
         [] {
             const XELZorAllocator carving = XELZorCarvingAllocator(XELZorMemStore, XELZorMemNothing, 8, 32);
             // The entry takes the address of the pointer to free. What is null here is that
             // address, not the pointer it would hold.
             carving._Free(nullptr, 0);
         }},
        {"a set without an equality function", "with a null hash or equality function",
         [] {
             XELZorHash set(XELZorHashCompare{XELZorPointerHash, nullptr});
         }},
        {"a list from a reversed range", "whose end is not reachable from its start",
         [] {
             XELZorList list = TwoElementList();
             XELZorIterator second = list.Begin();
             // `second` is now behind the first element, so stepping forward from it never meets
             // Begin().
             ++second;
             XELZorList copy(second, list.Begin());
         }},
        {"a - b with an erased element", "with an iterator whose element was erased",
         [] {
             XELZorList list = TwoElementList();
             list.Insert(list.End(), kC);
             XELZorIterator last = list.End();
             --last;
             // Erase gets a copy, so `last` itself still stands at the element that is gone. The
             // checked library notices the stale iterator before the distance is counted, which is
             // why this entry names a second phrase.
             XELZorIterator erased = last;
             list.Erase(erased);
             (void)(list.Begin() - last);
         },
         kStale},
        {"a vector policy of element size 0", "with element size 0",
         [] {
             // Both entries ignore the element size they are given, so the 0 does no harm inside
             // them, and the report comes from the library's own check. The memory comes from
             // calloc because the other entry releases it with free.
             const XELZorAllocator zero(
                 [](std::size_t iCount, std::size_t) { return std::calloc(iCount, sizeof(void*)); },
                 [](void** iAdr, std::size_t) {
                     std::free(*iAdr);
                     *iAdr = nullptr;
                 },
                 XELZorMemStore, XELZorMemNothing, XELZorMemGet, nullptr, 0);
             XELZorVector v(4u, zero);
         }},
        {"a list policy of element size 0 without a get entry", "with element size 0",
         [] {
             // Besides the size of 0, the get entry is null here, unlike in the vector's policy
             // above.
             const XELZorAllocator zero(XELZorMemAlloc, XELZorMemFree, XELZorMemStore, XELZorMemNothing, nullptr,
                                        nullptr, 0);
             XELZorList list(zero);
             list.Insert(list.End(), kA);
         }},
        {"XELZorMemAlloc of zero elements", "with element size 0", [] { (void)XELZorMemAlloc(0, sizeof(void*)); }},
        {"XELZorMemStore into a null slot", "called a built-in policy entry", [] { XELZorMemStore(nullptr, kA); }},
        {"XELZorPairHash of null", "called `XELZorPairHash`", [] { (void)XELZorPairHash(nullptr); }},
        {"XELZorPairKeyEqual of nulls", "called `XELZorPairHash`", [] { (void)XELZorPairKeyEqual(nullptr, nullptr); }},
        {"it.Read into null", "with a null `values`",
         [] {
             XELZorList list = TwoElementList();
             (void)list.Begin().Read(1, nullptr);
         }},
        {"v.Read into null", "with a null `values`",
         [] {
             XELZorVector v(2);
             // One element is there to be read, so the null output array is the only thing wrong.
             v[0] = kA;
             (void)v.Read(0, 1, nullptr);
         }},
        {"set Lookup into null", "with a null array",
         [] {
             XELZorHash set;
             void* keys[] = {kA};
             (void)set.Lookup(1, keys, nullptr);
         }},
        {"map Lookup of null keys", "with a null array",
         [] {
             XELZorHashMap map;
             void* values[1];
             (void)map.Lookup(1, nullptr, values);
         }},
        {"multimap LookupHashed of null keys", "with a null array",
         [] {
             XELZorHashMultiMap multi;
             void* values[1];
             // The hash array is valid, which leaves the null keys as the only misuse.
             const std::uint32_t hashes[1] = {0};
             (void)multi.LookupHashed(1, hashes, nullptr, values);
         }},
        {"vector Write of null", "with a null array",
         [] {
             XELZorVector v(2);
             (void)v.Write(0, 1, nullptr);
         }},
        {"set Lookup answers inside its keys", "output array starts inside its keys",
         [] {
             XELZorHash set;
             // Two keys are read from slots 0 and 1 while the answers would go to slots 1 and 2,
             // so the first answer would overwrite the second key. The third slot keeps the writes
             // inside the array, leaving the overlap as the only misuse.
             void* keys[] = {kA, kB, kC};
             (void)set.Lookup(2, keys, keys + 1);
         }},
        {"map Lookup answers inside its keys", "output array starts inside its keys",
         [] {
             XELZorHashMap map;
             void* keys[] = {kA, kB, kC};
             (void)map.Lookup(2, keys, keys + 1);
         }},
        {"multimap LookupHashed answers inside its keys", "output array starts inside its keys",
         [] {
             XELZorHashMultiMap multi;
             // LookupHashed takes its keys as pointers to const, so the same array needs a cast to
             // serve as output too.
             const void* keys[] = {kA, kB, kC};
             const std::uint32_t hashes[3] = {0, 0, 0};
             (void)multi.LookupHashed(2, hashes, keys, const_cast<void**>(keys + 1));
         }},
        {"typed v[i] past the end", "of a typed vector of owned elements",
         [] {
             XELZorTyped::Vector<std::string> v;
             v.push_back("ada");
             (void)v[1].size();
         }},
        {"typed front() of an empty vector", "of an empty typed vector or list",
         [] {
             XELZorTyped::Vector<std::string> v;
             (void)v.front().size();
         }},
        {"typed back() of an empty vector", "of an empty typed vector or list",
         [] {
             XELZorTyped::Vector<std::string> v;
             (void)v.back().size();
         }},
        {"typed back() of an empty list", "of an empty typed vector or list",
         [] {
             XELZorTyped::List<std::string> l;
             (void)l.back().size();
         }},
        {"typed view[k] of a missing key through a ReadOnly handle", "through a typed view of a `ReadOnly` handle",
         [] {
             typedef XELZorTyped::HashMap<std::string, int> Map;
             Map owner;
             // Made with the typed map's own traits; otherwise making the view below would already
             // die, in the row about handles made with other policies.
             XELZorHashMap readOnly(Map::Traits());
             owner.handle().Assign(readOnly, XELZorCollec::ReadOnly);
             Map view(readOnly);
             // The key is missing, so the subscript would have to insert it, which a ReadOnly
             // handle does not allow.
             view["ada"] = 1;
         }},
        {"typed emplace_back through a ReadOnly handle", "through a typed view of a `ReadOnly` handle",
         [] {
             typedef XELZorTyped::List<std::string> List;
             List owner;
             XELZorList readOnly(List::Policy());
             // Gives `readOnly` a ReadOnly hold on the owner's list; the typed view over it is
             // made without complaint, and the misuse is the emplace_back.
             owner.handle().Assign(readOnly, XELZorCollec::ReadOnly);
             List view(readOnly);
             view.emplace_back("ada");
         }},
        {"typed at(i) past the end", "`v.at(i)` of a typed vector",
         [] {
             XELZorTyped::Vector<int> v{1};
             (void)v.at(1);
         }},
        {"typed iterators of two vectors", "iterators of two typed vectors",
         [] {
             XELZorTyped::Vector<int> a{1}, b{1};
             (void)(a.begin() == b.begin());
         }},
        {"typed view over a handle of another kind", "made a typed view over a handle made with other policies",
         [] {
             XELZorList pointers;
             XELZorTyped::List<std::string> strings(pointers);
         }},
        {"typed vector view over a handle of another element type", "not made from its element type's descriptor",
         [] {
             XELZorVector pointers;
             XELZorTyped::Vector<std::string> strings(pointers);
         }},
        {"a set of a type without equality compares", "that has no `==`",
         [] {
             struct Plain {
                 int v;
             };
             XELZorHash set(XELZorTyped::detail::DescriptorOf<Plain>());
             Plain p{1};
             // Passing the hash avoids the need for a hash function for Plain. The first insert
             // finds the set empty; the second has the same hash, which forces a comparison that
             // Plain cannot provide.
             set.InsertHashed(7, &p, &p, nullptr);
             set.InsertHashed(7, &p, &p, nullptr);
         }},
        {"typed at of a missing key", "`at(k)` of a typed map",
         [] {
             XELZorTyped::HashMap<std::string, int> m;
             (void)m.at("ada");
         }},
        {"untyped copy of a typed list of move-only elements", "copied the untyped handle of a typed container",
         [] {
             XELZorTyped::List<std::unique_ptr<int>> list;
             list.push_back(std::unique_ptr<int>(new int(1)));
             // The elements can only be moved, and copying through the untyped handle would have
             // to copy each one.
             XELZorList copy(list.handle());
         }},
        {"a descriptor left without its size", kBadDescriptor,
         [] {
             XELZorDescriptor d = WordDescriptor();
             d._size = 0;
             XELZorVector v(d);
         }},
        {"a descriptor of an alignment of 3", kBadDescriptor,
         [] {
             XELZorDescriptor d = WordDescriptor();
             d._elemAlign = 3;
             XELZorList list(d);
         }},
        {"InSlot for a 16-byte element", kBadDescriptor,
         [] {
             XELZorDescriptor d = WordDescriptor();
             d._flags |= XELZorDescriptor::InSlot;
             // Every other field stays valid, so the size together with the InSlot flag is what
             // breaks the rules.
             d._elemSize = 16;
             XELZorHash set(d);
         }},
        {"NeverRefuses for a map", kBadDescriptor,
         [] {
             XELZorDescriptor d = WordDescriptor();
             d._flags |= XELZorDescriptor::NeverRefuses;
             XELZorHashMap map(d);
         }},
        {"a descriptor of neither _Equal nor ByteKey", kBadDescriptor,
         [] {
             XELZorDescriptor d = WordDescriptor();
             // `_Equal` is null in this descriptor, so without ByteKey nothing is left to compare
             // keys with.
             d._flags &= ~std::uint32_t(XELZorDescriptor::ByteKey);
             XELZorHashMultiMap multimap(d);
         }},
        {"Find on a descriptor set without _Hash", "on a handle made from a descriptor without a `_Hash`",
         [] {
             XELZorHash set(WordDescriptor());
             // A key of the element's own type, passed by address, so the missing `_Hash` is all
             // that is wrong.
             std::uint64_t key = 1;
             (void)set.Find(&key);
         }},
        {"a copy of a descriptor list without _Copy", "copied a handle made from a descriptor with neither a `_Copy`",
         [] {
             XELZorList list(MadeWordDescriptor());
             list.Insert(list.End(), kA);
             XELZorList copy(list);
         }},
        {"a trace of 2048 characters", "traced a text of 2048 characters or more",
         [] {
             // Tracing is decided once per process, at its first use: the misuse runs in a
             // process of its own (see ReportOf) whose first trace finds the switches on.
             setenv("XEL_DEVELOPMENT_STAGE", "1", 1);
             setenv("ZORENV_DEBUG", "1", 1);
             // Exactly 2048 characters, the smallest length the README's row speaks of.
             const std::string text(2048, 'x');
             XELZor::trace("%s", text.c_str());
         },
         nullptr, true},
    };
#if defined(XELZOR_CHECKED)
    misuses.push_back({"++ after the list was destroyed", "after its container was destroyed", [] {
                           // Declared outside the inner block, so it outlives the list it points
                           // into.
                           XELZorIterator it;
                           {
                               XELZorList list = TwoElementList();
                               it = list.Begin();
                           }
                           ++it;
                       }});
    misuses.push_back({"Next from an erased position", "a position whose element was erased", [] {
                           XELZorList list = TwoElementList();
                           // Next of null answers the first position, kept here as a bare pointer
                           // that the erase cannot update.
                           void* const first = list.Next(nullptr);
                           list.EraseAt(first);
                           (void)list.Next(first);
                       }});
    misuses.push_back({"++ at an erased element", kStale, [] {
                           XELZorList list = TwoElementList();
                           XELZorIterator it = list.Begin();
                           // Erase gets this copy, so `it` is left untouched at the erased
                           // element.
                           XELZorIterator erased = it;
                           list.Erase(erased);
                           ++it;
                       }});
#endif
    return misuses;
}

// The messages no misuse here triggers, and why (each has a death test of its own).
const std::map<std::string, std::string>& NotTriggeredHere() {
    // Keyed by the whole message, as a report prints it. Only the keys are ever looked up; the
    // reasons are for the reader. The entries depend on the build, because some messages arise
    // only in the checked library and one is forestalled there.
    static const std::map<std::string, std::string> reasons = {
        {"AssertionFailed:ptr",
         "needs a replaced global operator new that answers null (OomDeathTest.NullFromTheAllocationFunction)"},
        {"AssertionFailed:checkedBookkeeping", "needs malloc to refuse the checked library's bookkeeping"},
        {"AssertionFailed:checkedRegistry", "needs malloc to refuse the checked library's registry"},
#if defined(XELZOR_CHECKED)
        {"AssertionFailed:2 == positionsFound", "the checked library reports the erased element's iterator first"},
#else
        {"AssertionFailed:iterator of a destroyed collection", "needs the checked library (.ci/checked.sh)"},
        {"AssertionFailed:iterator at a stale position", "needs the checked library (.ci/checked.sh)"},
        {"AssertionFailed:position not in the collection", "needs the checked library (.ci/checked.sh)"},
#endif
    };
    return reasons;
}

// Where a misuse's child writes its report: a name of this run's own, so runs at once do not
// share files. A child started afresh (the threadsafe death-test style) reads it from the
// environment its parent set.
std::string ReportPrefix() {
    // Worked out once per process, so every misuse of a run shares the prefix and differs only by
    // its index.
    static const std::string prefix = [] {
        const char* inherited = std::getenv("ZOR_FATAL_TABLE_REPORTS");
        if (inherited != nullptr && *inherited != '\0') return std::string(inherited);
#if defined(_WIN32)
        const long pid = static_cast<long>(_getpid());
#else
        const long pid = static_cast<long>(getpid());
#endif
        const std::string made = ::testing::TempDir() + "zor_fatal_table_" + std::to_string(pid) + "_";
        // Passed on through the environment because a child started afresh has another process id:
        // without it the child would make up its own prefix, and the parent would look for a file
        // nobody wrote.
        setenv("ZOR_FATAL_TABLE_REPORTS", made.c_str(), 1);
        return made;
    }();
    return prefix;
}

std::string ReadmeText() { return ReadFile(fs::path(ZOR_SOURCE_DIR) / "README.md"); }

// Runs a misuse in a child process whose standard error goes to a file, and reads that
// file's fatal report back.
Report ReportOf(const Misuse& iMisuse, std::size_t iIndex) {
    const std::string path = ReportPrefix() + std::to_string(iIndex) + ".txt";
    // Removes a leftover file of the same name, so an old report cannot be taken for this
    // misuse's.
    std::remove(path.c_str());
    // Saved and put back below, so that only a misuse that asks for a fresh process changes the
    // style.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    if (iMisuse.freshProcess) GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child sends its standard error to the file because the macro only matches output against
    // a pattern, while the parent needs the text itself to take the report apart. The pattern is
    // therefore empty and matches whatever is left. If the redirection fails, the child aborts
    // without a report, and the check below turns that into a failure.
    EXPECT_DEATH(
        {
            if (std::freopen(path.c_str(), "w", stderr) == nullptr) std::abort();
            iMisuse.run();
        },
        "");
    GTEST_FLAG_SET(death_test_style, style);
    const std::string output = ReadFile(path);
    Report report = ParseReport(output);
    std::remove(path.c_str());
    // Dying is not enough: a crash without a readable report counts as a failure here, and the
    // caller then goes on to the next misuse.
    if (report.message.empty()) ADD_FAILURE() << "the misuse \"" << iMisuse.name << "\" died, writing: " << output;
    return report;
}

std::string Describe(const FatalRow& iRow) {
    // The first 60 characters of the cause are enough to find the row in the README without
    // filling the log.
    std::string text = "the row \"" + iRow.cause.substr(0, 60) + "...\" (messages:";
    for (const std::string& m : iRow.messages) text += " `" + m + "`";
    text += "; files:";
    for (const std::string& f : iRow.files) text += " `" + f + "`";
    return text + (iRow.files.empty() ? " any)" : ")");
}

// Goes both ways. Each misuse must land in the row its phrase names; afterwards each row must have
// been reached, and each message a caller can reach must have been seen from each file listed for
// it. A new check therefore needs a README row and a misuse, or an entry among the excused or
// internal ones.
TEST(FatalTableDeathTest, EachMisuseDiesWithAMessageAndFileOfItsRow) {
    const std::string readme = ReadmeText();
    if (readme.empty()) GTEST_SKIP() << "the source tree is not at " << ZOR_SOURCE_DIR;
    const std::vector<FatalRow> rows = FatalRows(FatalSection(readme));
    ASSERT_LT(20u, rows.size()) << "README.md: the table of the section \"## What is fatal\" was not read";

    const std::vector<Misuse> misuses = Misuses();
    // Set only when a misuse lands in the row it was written for; landing in another row does not
    // count for that row.
    std::vector<bool> rowTriggered(rows.size(), false);
    // Records every report that was read, even one that landed in the wrong row. It keeps the bare
    // file name because the folder part of a reported path may differ from the table's.
    std::set<std::pair<std::string, std::string>> triggered;  // message, file's name
    for (std::size_t i = 0; i < misuses.size(); ++i) {
        const Misuse& misuse = misuses[i];
        SCOPED_TRACE(misuse.name);
#if defined(XELZOR_CHECKED)
        const std::string cause = misuse.checkedCause ? misuse.checkedCause : misuse.cause;
#else
        const std::string cause = misuse.cause;
#endif
        int expected = -1;
        // Runs through all rows instead of stopping at the first hit, so that a phrase found in
        // two causes is noticed.
        for (std::size_t r = 0; r < rows.size(); ++r)
            if (rows[r].cause.find(cause) != std::string::npos) {
                EXPECT_EQ(-1, expected) << "README.md: two rows of the fatal table say \"" << cause << "\"";
                expected = static_cast<int>(r);
            }
        // Ends the whole test, since `expected` is used as an index below and -1 would not be one.
        ASSERT_LE(0, expected) << "README.md: no row of the fatal table says \"" << cause << "\"";

        const Report report = ReportOf(misuse, i);
        if (report.message.empty()) continue;
        // Looks the row up from the report alone, as a reader of the README would; comparing it
        // with `expected` shows whether that reader finds the right cause.
        const int row = RowFor(rows, report.message, report.file);
        const std::string died = "XELFatalError: " + report.message + " (" + report.file + ":" + report.line + ")";
        if (row == -1)
            ADD_FAILURE() << "README.md, table of what is fatal: no row lists \"" << died << "\"; the misuse \""
                          << misuse.name << "\" belongs to " << Describe(rows[static_cast<std::size_t>(expected)])
                          << ": add the message to its first column and the file `" << Basename(report.file)
                          << "` to its second";
        else if (row == -2)
            ADD_FAILURE() << "README.md, table of what is fatal: two rows list \"" << died
                          << "\" with the same file: name the file with its folder in the row of \"" << cause << "\"";
        else if (row != expected)
            ADD_FAILURE() << "README.md, table of what is fatal: \"" << died << "\" (the misuse \"" << misuse.name
                          << "\") lands in " << Describe(rows[static_cast<std::size_t>(row)]) << ", not in "
                          << Describe(rows[static_cast<std::size_t>(expected)]);
        else
            rowTriggered[static_cast<std::size_t>(row)] = true;
        triggered.insert(std::make_pair(report.message, Basename(report.file)));
    }

    // Every row is some misuse's, unless no misuse here can reach any of its messages.
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (rowTriggered[r]) continue;
        // A row that lists no message is never excused, and one that lists several is excused only
        // if every one of them is in NotTriggeredHere().
        bool excused = !rows[r].messages.empty();
        for (const std::string& m : rows[r].messages) excused = excused && NotTriggeredHere().count(m) != 0;
        EXPECT_TRUE(excused) << "README.md: no misuse here triggers " << Describe(rows[r])
                             << ": add one to Misuses() in tests/snippets/fatal_table_test.cpp";
    }

    // Every message a caller can reach, from every file that reports it, is triggered here.
    const std::set<Row> messages = TableRows(ReadFile(fs::path(ZOR_SOURCE_DIR) / "tests" / "FATAL_MESSAGES.md"));
    const std::set<std::string> internal = InternalConditions(FatalSection(readme));
    for (const Row& m : messages) {
        // Drops the prefix, 16 characters for "AssertionFailed:" and 18 for "Assertion failed: ",
        // because the README lists internal conditions bare. A `!` that belongs to the message
        // stays with the condition.
        const std::string condition = m.first.substr(m.first.rfind("AssertionFailed:", 0) == 0 ? 16 : 18);
        if (internal.count(condition)) continue;
        // A message from any file is looked up under a made-up name, so it is matched by a row
        // that names no file.
        const std::string path = m.second == "*" ? std::string("any.cpp") : m.second;
        // Only a missing row fails here. A tie answers -2 and passes on to the checks below.
        if (RowFor(rows, m.first, path) == -1) {
            ADD_FAILURE() << "README.md, table of what is fatal: no row for " << m.first << " from " << m.second
                          << " (tests/FATAL_MESSAGES.md): add a row (message, file, what the caller most likely did, "
                             "what to write instead), or list the condition among the internal ones after the "
                             "table if no caller can reach it";
            // Goes on at once, so a message without a row is not also reported as never triggered.
            continue;
        }
        if (NotTriggeredHere().count(m.first)) continue;
        if (m.second == "*") {
            // For a message that may come from any file, one report of it is enough, wherever it
            // came from.
            bool any = false;
            for (const auto& t : triggered) any = any || t.first == m.first;
            EXPECT_TRUE(any) << "no misuse here triggers " << m.first << ": add one to Misuses()";
        } else {
            // Here the file counts too: a check written in two headers needs a misuse for each,
            // unless the two share a bare name.
            EXPECT_TRUE(triggered.count(std::make_pair(m.first, Basename(m.second))))
                << "no misuse here triggers " << m.first << " from " << m.second
                << " (tests/FATAL_MESSAGES.md): add one to Misuses(), or list the condition among the README's "
                   "internal ones if no caller can reach it";
        }
    }
}

// The table's reader, on the forms the README uses.
TEST(FatalTable, ReadsRowsFilesAndReports) {
    // Two rows share a message and differ only in the file, one by bare name and one with its
    // folder; the third has two messages and no backquoted file.
    const std::string section =
        "\n## What is fatal\n\n| Message | File | Cause | Fix |\n|---|---|---|---|\n"
        "| `Assertion failed: x == y` | `a.h` (yours) | compared | no |\n"
        "| `Assertion failed: x == y` | `lib/a.h` (the library's) | handed | no |\n"
        "| `AssertionFailed:p`, `AssertionFailed:q \\|\\| r` | the operation's source | stale | no |\n\n"
        "The other messages (`0 == n`, `m`) guard invariants.\n";
    const std::vector<FatalRow> rows = FatalRows(section);
    ASSERT_EQ(3u, rows.size());
    // The second message also shows that escaped pipes neither split the cell nor stay escaped.
    EXPECT_EQ((std::vector<std::string>{"AssertionFailed:p", "AssertionFailed:q || r"}), rows[2].messages);
    EXPECT_TRUE(rows[2].files.empty());
    // The bare `a.h` matches by name with 1, and `lib/a.h` is not this whole path, so the first
    // row wins.
    EXPECT_EQ(0, RowFor(rows, "Assertion failed: x == y", "/opt/include/a.h"));
    // Both rows match here, with 1 and 2, and the exact path decides for the second.
    EXPECT_EQ(1, RowFor(rows, "Assertion failed: x == y", "lib/a.h"));
    EXPECT_EQ(-1, RowFor(rows, "Assertion failed: x == y", "b.h"));
    // The third row names no file, so any path will do.
    EXPECT_EQ(2, RowFor(rows, "AssertionFailed:q || r", "src/any.cpp"));
    EXPECT_EQ((std::set<std::string>{"0 == n", "m"}), InternalConditions(section));

    // The message holds a parenthesis of its own and other text comes before it, so this covers
    // both searches from the end.
    const Report report = ParseReport("noise\nXELFatalError: AssertionFailed:a (b) (dir/f.cpp:12)\n");
    EXPECT_EQ("AssertionFailed:a (b)", report.message);
    EXPECT_EQ("dir/f.cpp", report.file);
    EXPECT_EQ("12", report.line);
}

}  // namespace
