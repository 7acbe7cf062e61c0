// XELZorTyped::HashMap: counting words with operator[], then at, insert_or_assign and
// try_emplace; the entries come back as {first, second}, in insertion order.
#include <cstdio>
#include <string>

#include "XELZorTypedHashMap.h"

int main() {
    XELZorTyped::HashMap<std::string, int> counts;
    for (const char* word : {"the", "cat", "saw", "the", "dog", "the", "cat"}) ++counts[word];
    counts.insert_or_assign("dog", 10);
    auto [it, inserted] = counts.try_emplace("cat", 99);  // cat is there: nothing is built
    std::printf("map (%zu): the=%d, cat kept %d (%s)\n", counts.size(), counts.at("the"), it->second,
                inserted ? "inserted" : "not inserted");
    for (auto [word, n] : counts) std::printf("%s=%d ", word.c_str(), n);
    const std::size_t erased = counts.erase("saw");
    std::printf("\nerase saw: %zu, contains saw: %d\n", erased, counts.contains("saw") ? 1 : 0);
}
