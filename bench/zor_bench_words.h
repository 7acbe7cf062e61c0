// The word-frequency counter, written once for the standard containers and ported to the
// typed ones unchanged: the same body runs on StdWords and on TypedWords, and both print the
// same report. The benchmark programs count its instructions ("words/count/std" against
// "words/count/typed"); the typed tests check that the two reports are equal.
//
// The counting part, which is what the workload measures:
//   1. split the text into lower-case words, appended to a vector;
//   2. count each word in a hash map of std::string to int, and keep the words in the order
//      they were first seen in a list;
//   3. group the words by count in a hash multimap of int to std::string;
//   4. report the counts from the highest down, each count's words sorted.
#ifndef ZOR_BENCH_WORDS_H
#define ZOR_BENCH_WORDS_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <list>
#include <random>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "XELZorTyped.h"

namespace zorbench {

// The standard containers of the counter.
struct StdWords {
    static constexpr const char* kName = "std";
    template <class T>
    using Vector = std::vector<T>;
    template <class T>
    using List = std::list<T>;
    template <class K, class V>
    using Map = std::unordered_map<K, V>;
    template <class K, class V>
    using MultiMap = std::unordered_multimap<K, V>;
};

// The typed ones, in their places.
struct TypedWords {
    static constexpr const char* kName = "typed";
    template <class T>
    using Vector = XELZorTyped::Vector<T>;
    template <class T>
    using List = XELZorTyped::List<T>;
    template <class K, class V>
    using Map = XELZorTyped::HashMap<K, V>;
    template <class K, class V>
    using MultiMap = XELZorTyped::HashMultiMap<K, V>;
};

// A text of iWords words drawn from a vocabulary of about iWords / 16 with a skewed
// (Zipf-like) frequency, some capitalised, separated by spaces, commas and full stops.
inline std::string WordText(std::size_t iWords) {
    std::mt19937_64 random(0x30d5 + iWords);
    const std::size_t vocabulary = iWords / 16 + 8;
    std::vector<std::string> lexicon;
    lexicon.reserve(vocabulary);
    for (std::size_t i = 0; i < vocabulary; ++i) {
        std::string word;
        const std::size_t length = 2 + random() % 9;
        for (std::size_t c = 0; c < length; ++c) word += static_cast<char>('a' + random() % 26);
        lexicon.push_back(word);
    }
    std::string text;
    text.reserve(iWords * 8);
    for (std::size_t i = 0; i < iWords; ++i) {
        // The square of a uniform draw favours the first words of the lexicon.
        const double u = std::uniform_real_distribution<double>(0, 1)(random);
        std::string word = lexicon[static_cast<std::size_t>(u * u * static_cast<double>(vocabulary)) % vocabulary];
        if (random() % 11 == 0) word[0] = static_cast<char>(word[0] - 'a' + 'A');
        text += word;
        const unsigned gap = static_cast<unsigned>(random() % 13);
        text += gap == 0 ? ". " : gap == 1 ? ", " : " ";
    }
    return text;
}

namespace words_detail {

inline char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
inline bool Letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace words_detail

// The report of iText's word frequencies: "<count>: <words, sorted>" per line, highest count
// first, at most iLines lines, then "<distinct> distinct of <total>".
template <class C>
std::string CountWords(const std::string& iText, std::size_t iLines = 20) {
    // 1. The words, lower-case.
    typename C::template Vector<std::string> words;
    std::string word;
    for (char c : iText) {
        if (words_detail::Letter(c)) {
            word += words_detail::Lower(c);
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            word.clear();
        }
    }
    if (!word.empty()) words.push_back(std::move(word));

    // 2. Their counts, and the order in which they were first seen.
    typename C::template Map<std::string, int> counts;
    typename C::template List<std::string> firstSeen;
    int highest = 0;
    for (const std::string& w : words) {
        auto [it, inserted] = counts.try_emplace(w, 0);
        highest = std::max(highest, ++it->second);
        if (inserted) firstSeen.push_back(w);
    }

    // 3. The words of each count.
    typename C::template MultiMap<int, std::string> byCount;
    for (const std::string& w : firstSeen) byCount.emplace(counts.find(w)->second, w);

    // 4. The report.
    std::string report;
    std::vector<std::string> group;
    std::size_t lines = 0;
    for (int count = highest; count > 0 && lines < iLines; --count) {
        if (byCount.count(count) == 0) continue;
        group.clear();
        auto [first, last] = byCount.equal_range(count);
        for (; first != last; ++first) group.push_back(first->second);
        std::sort(group.begin(), group.end());
        report += std::to_string(count) + ":";
        for (const std::string& g : group) report += " " + g;
        report += "\n";
        ++lines;
    }
    report += std::to_string(counts.size()) + " distinct of " + std::to_string(words.size()) + "\n";
    return report;
}

}  // namespace zorbench

#endif
