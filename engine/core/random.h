#pragma once
// Uniform random numbers. One seed makes a run reproducible.
#include <cstdint>
#include <random>

namespace glint {

class Random {
public:
    explicit Random(uint64_t seed = 1) : gen_(seed) {}
    void Seed(uint64_t seed) { gen_.seed(seed); }
    // An integer in [min, maxExclusive); min when the range is empty.
    int Range(int min, int maxExclusive) {
        if (maxExclusive <= min) return min;
        std::uniform_int_distribution<int> d(min, maxExclusive - 1);
        return d(gen_);
    }
    // A float in [min, max], both ends included.
    float Range(float min, float max) {
        const double u = static_cast<double>(gen_()) / static_cast<double>(std::mt19937_64::max());
        return static_cast<float>(min + (static_cast<double>(max) - min) * u);
    }

private:
    std::mt19937_64 gen_;
};

}  // namespace glint
