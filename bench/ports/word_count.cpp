// A word counter: counts the words of a generated text, drops the stop words and the words
// seen once, then groups the remaining words by length in a multimap and reports, for each
// length, how many words and uses it has and its most used word.
//
// Usage: port_word_count_{std,typed} [words]   (200,000 words by default)
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "port_containers.h"

namespace {

// The spelling of word iId of the vocabulary: 2 to 14 lower-case letters.
std::string Spelling(std::uint64_t iId) {
    port::Random letters(iId * 7919 + 1);
    std::string word(2 + iId % 13, 'a');
    for (char& c : word) c = static_cast<char>('a' + letters.Below(26));
    return word;
}

// iCount words drawn from a vocabulary of iCount / 8 + 16 with a skewed frequency: the
// product of two uniform draws favours the low ids.
port::Vector<std::string> Text(std::size_t iCount) {
    const std::uint64_t vocabulary = iCount / 8 + 16;
    port::Random draw(iCount);
    port::Vector<std::string> text;
    for (std::size_t i = 0; i < iCount; ++i) {
        const std::uint64_t id = draw.Below(vocabulary) * draw.Below(vocabulary) / vocabulary;
        text.push_back(Spelling(id));
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 200000;
    const port::Vector<std::string> text = Text(count);

    // The eight most frequent spellings are the stop words.
    port::Hash<std::string> stop;
    for (std::uint64_t id = 0; id < 8; ++id) stop.insert(Spelling(id));

    port::HashMap<std::string, int> uses;
    std::size_t stopped = 0;
    for (const std::string& word : text) {
        if (stop.count(word) != 0) {
            ++stopped;
            continue;
        }
        ++uses[word];
    }

    std::size_t once = 0;
    for (auto it = uses.begin(); it != uses.end();) {
        if (it->second == 1) {
            ++once;
            it = uses.erase(it);
        } else {
            ++it;
        }
    }

    port::HashMultiMap<std::size_t, std::string> byLength;
    std::size_t longest = 0;
    for (const auto& entry : uses) {
        byLength.emplace(entry.first.size(), entry.first);
        if (entry.first.size() > longest) longest = entry.first.size();
    }

    std::printf("%zu words, %zu stop words, %zu seen once, %zu kept\n", text.size(), stopped, once, uses.size());
    std::uint64_t total = 0;
    for (std::size_t length = 1; length <= longest; ++length) {
        const std::size_t words = byLength.count(length);
        if (words == 0) continue;
        // The most used word of the length (the first in alphabetical order among equals), and a
        // checksum of the words with their uses that no iteration order changes.
        std::string top;
        int topUses = 0;
        long long lengthUses = 0;
        std::uint64_t sum = 0;
        auto range = byLength.equal_range(length);
        for (auto it = range.first; it != range.second; ++it) {
            const std::string& word = it->second;
            const int n = uses.find(word)->second;
            lengthUses += n;
            sum += port::TextSum(word.data(), word.size()) * static_cast<std::uint64_t>(n);
            if (n > topUses || (n == topUses && word < top)) {
                top = word;
                topUses = n;
            }
        }
        total += sum;
        std::printf("length %2zu: %6zu words %8lld uses, top %-14s %6d, sum %016llx\n", length, words, lengthUses,
                    top.c_str(), topUses, static_cast<unsigned long long>(sum));
    }
    std::printf("checksum %016llx\n", static_cast<unsigned long long>(total));
    return 0;
}
