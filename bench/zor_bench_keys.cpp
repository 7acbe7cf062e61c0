// The keys of the workloads: the key sets, the string key sets and the strings' hash.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <random>

#include "zor_bench_workloads.h"

namespace zorbench {

KeySet::KeySet(std::size_t iCount) : n(iCount) {
    keys.reserve(n);
    misses.reserve(n);
    values.reserve(n);
    for (std::size_t i = 0; i < n; ++i) keys.push_back(::operator new(16));
    for (std::size_t i = 0; i < n; ++i) misses.push_back(::operator new(16));
    for (std::size_t i = 0; i < n; ++i) values.push_back(static_cast<char*>(keys[i]) + 1);
    std::mt19937_64 random(0x5eed5eedULL + n);
    probes = keys;
    std::shuffle(probes.begin(), probes.end(), random);
    std::shuffle(misses.begin(), misses.end(), random);
    pairOrder.resize(n);
    for (std::size_t j = 0; j < n; ++j) pairOrder[j] = j;
    std::shuffle(pairOrder.begin(), pairOrder.end(), random);
    insertOrder.resize(n);
    for (std::size_t i = 0; i < n; ++i) insertOrder[i] = i;
    std::shuffle(insertOrder.begin(), insertOrder.end(), random);
}

KeySet::~KeySet() {
    for (void* p : keys) ::operator delete(p);
    for (void* p : misses) ::operator delete(p);
}

namespace {

// One key set of each kind and size, built on first use and kept for the process.
template <class Set>
const Set& KeptSet(std::size_t n) {
    static std::map<std::size_t, std::unique_ptr<Set>> sets;
    std::unique_ptr<Set>& set = sets[n];
    if (!set) set = std::make_unique<Set>(n);
    return *set;
}

}  // namespace

const KeySet& Keys(std::size_t n) { return KeptSet<KeySet>(n); }

namespace {

// A string of 4 to 20 random lower-case letters, '-', and the decimal iNumber: distinct numbers
// give distinct strings, and the varying length makes the hash and equality do real work.
char* MakeString(std::mt19937_64& ioRandom, std::size_t iNumber) {
    char buffer[48];
    std::size_t length = 4 + ioRandom() % 17;
    for (std::size_t i = 0; i < length; ++i) buffer[i] = static_cast<char>('a' + ioRandom() % 26);
    buffer[length++] = '-';
    char digits[24];
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + iNumber % 10);
        iNumber /= 10;
    } while (iNumber != 0);
    while (count != 0) buffer[length++] = digits[--count];
    char* string = new char[length + 1];
    std::memcpy(string, buffer, length);
    string[length] = '\0';
    return string;
}

char* CopyString(const char* iString) {
    const std::size_t size = std::strlen(iString) + 1;
    return static_cast<char*>(std::memcpy(new char[size], iString, size));
}

}  // namespace

StringKeySet::StringKeySet(std::size_t iCount) : n(iCount) {
    std::mt19937_64 random(0x57a1c0deULL + n);
    keys.reserve(n);
    probes.reserve(n);
    misses.reserve(n);
    for (std::size_t i = 0; i < n; ++i) keys.push_back(MakeString(random, i));
    for (std::size_t i = 0; i < n; ++i) misses.push_back(MakeString(random, n + i));
    for (char* key : keys) probes.push_back(CopyString(key));
    std::shuffle(probes.begin(), probes.end(), random);
    std::shuffle(misses.begin(), misses.end(), random);
}

StringKeySet::~StringKeySet() {
    for (char* p : keys) delete[] p;
    for (char* p : probes) delete[] p;
    for (char* p : misses) delete[] p;
}

const StringKeySet& StringKeys(std::size_t n) { return KeptSet<StringKeySet>(n); }

}  // namespace zorbench
