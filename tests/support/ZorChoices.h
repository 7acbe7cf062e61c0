// Where the driver's choices come from: a seeded generator for the unit tests, or the
// fuzzer's input.
#ifndef ZORCHOICES_H
#define ZORCHOICES_H

#include <cstddef>
#include <cstdint>
#include <random>

class ZorChoices {
public:
    explicit ZorChoices(std::uint64_t iSeed) : _rng(iSeed), _data(nullptr), _size(0), _pos(0), _random(true) {}
    ZorChoices(const std::uint8_t* iData, std::size_t iSize)
        : _rng(0), _data(iData), _size(iSize), _pos(0), _random(false) {}

    // A number below iBound (iBound > 0).
    unsigned Below(unsigned iBound) {
        if (_random) return static_cast<unsigned>(_rng() % iBound);
        if (_pos >= _size) return 0;
        unsigned v = _data[_pos++];
        if (iBound > 256 && _pos < _size) v = v << 8 | _data[_pos++];
        return v % iBound;
    }
    bool Done() const { return !_random && _pos >= _size; }

private:
    std::mt19937_64 _rng;
    const std::uint8_t* _data;
    std::size_t _size;
    std::size_t _pos;
    bool _random;
};

#endif
