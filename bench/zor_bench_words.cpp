// The word-frequency workloads: the counter of zor_bench_words.h on the standard containers
// and on the typed ones. The text is made once per size, outside the measured run.
#include "zor_bench_words.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "zor_bench_typed.h"

namespace zorbench {

namespace {

const std::string& Text(std::size_t n) {
    static std::map<std::size_t, std::string> texts;
    std::string& text = texts[n];
    if (text.empty()) text = WordText(n);
    return text;
}

// One run counts the n words of the text and builds the report; the checksum is the report's
// length and its first line, so the two implementations give the same one.
template <class C>
class WordCount : public Workload {
public:
    explicit WordCount(const KeySet& iKeys) : _text(Text(iKeys.n)) {}
    std::uint64_t Run() override {
        const std::string report = CountWords<C>(_text);
        std::uint64_t sum = report.size();
        for (std::size_t i = 0; i < report.size() && report[i] != '\n'; ++i) sum = sum * 31 + report[i];
        return sum;
    }

private:
    const std::string& _text;
};

template <class C>
WorkloadInfo WordRow() {
    return WorkloadInfo{"words", "count", C::kName, false,
                        [](const KeySet& k) -> std::unique_ptr<Workload> { return std::make_unique<WordCount<C>>(k); }};
}

}  // namespace

void AddWordWorkloads(std::vector<WorkloadInfo>& ioList) {
    ioList.push_back(WordRow<StdWords>());
    ioList.push_back(WordRow<TypedWords>());
}

}  // namespace zorbench
