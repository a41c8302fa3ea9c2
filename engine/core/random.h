#pragma once
// Uniform random numbers. One seed makes a run reproducible, and the same on every platform:
// the generator is the 64-bit Mersenne Twister, whose output the C++ standard fixes, and the
// draws below are our own arithmetic on that output (the standard library's distributions are
// each library's own algorithm, so they give other numbers under another library).
#include <cstdint>
#include <random>

namespace glint {

class Random {
public:
    explicit Random(uint64_t seed = 1) : gen_(seed) {}
    void Seed(uint64_t seed) { gen_.seed(seed); }

    // An integer in [min, maxExclusive); min when the range is empty.
    //
    // With n = maxExclusive - min, a raw 64-bit draw x is taken when it falls below the largest
    // multiple of n that fits in 64 bits, and the result is min + x mod n; a draw at or past that
    // multiple is thrown away and the next one taken, so every value is exactly as likely (at
    // most one draw in two is thrown away, and for the small ranges games use, almost none).
    int Range(int min, int maxExclusive) {
        if (maxExclusive <= min) return min;
        const uint64_t n =
            static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - static_cast<int64_t>(min));
        // 2^64 mod n, computed without 2^64: (2^64 - n) mod n.
        const uint64_t rest = (0 - n) % n;
        const uint64_t limit = 0 - rest;  // the largest multiple of n (0: 2^64 itself)
        uint64_t x = gen_();
        while (limit != 0 && x >= limit) x = gen_();
        return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(x % n));
    }

    // A float in [min, max], both ends included: one raw 64-bit draw x, u = x / (2^64 - 1) in
    // double precision, and min + (max - min) * u rounded to float.
    float Range(float min, float max) {
        const double u = static_cast<double>(gen_()) / static_cast<double>(std::mt19937_64::max());
        return static_cast<float>(min + (static_cast<double>(max) - min) * u);
    }

private:
    std::mt19937_64 gen_;
};

}  // namespace glint
