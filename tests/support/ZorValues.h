// The values tests store, for every test program (those without GoogleTest too).
#ifndef ZORVALUES_H
#define ZORVALUES_H

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// The values tests store: V(i) is a distinct fake pointer for each i, a multiple of 8 as a real
// object's address is, so the default pointer hash (address >> 3) gives V(1), V(2), ...
// consecutive hashes. V(0) is null.
inline void* V(std::uintptr_t i) { return reinterpret_cast<void*>(i * 8); }
// The i that V(i) was made from.
inline std::uintptr_t ZorIndexOf(const void* iValue) { return reinterpret_cast<std::uintptr_t>(iValue) / 8; }
inline std::vector<void*> Vs(std::initializer_list<std::uintptr_t> iIndexes) {
    std::vector<void*> out;
    for (std::uintptr_t i : iIndexes) out.push_back(V(i));
    return out;
}
// A stored word as logs show it: "V5" for V(5) (indexes below 4096), any other word as its
// address in decimal.
inline std::string ZorWordName(const void* iWord) {
    const std::uintptr_t word = reinterpret_cast<std::uintptr_t>(iWord);
    if (word % 8 == 0 && word / 8 < 4096) return "V" + std::to_string(word / 8);
    return std::to_string(word);
}

#endif
