#pragma once
// When the kill trials end a writer: the moments are drawn from a seed that
// BREVALO_FAULT_SEED can give again, to repeat a run that found a fault.

#include <cstdlib>
#include <random>
#include <string>

namespace brevalo::test {

class KillMoments {
public:
    // `undisturbed`: how long an undisturbed run took, in the unit of the moments.
    explicit KillMoments(long long undisturbed)
        : m_seed(ChosenSeed()),
          m_random(m_seed),
          m_anywhere(0, undisturbed + undisturbed / 4),
          m_inWrite(0, undisturbed / 2) {}

    unsigned seed() const { return m_seed; }

    // From the start until a little after an undisturbed run would have ended.
    long long Anywhere() { return m_anywhere(m_random); }

    // Within the first half of a run's length, counted from when its writing shows (its
    // temporary file appears): the moment that matters most.
    long long InWrite() { return m_inWrite(m_random); }

private:
    static unsigned ChosenSeed() {
        if (const char* given = std::getenv("BREVALO_FAULT_SEED")) {
            return static_cast<unsigned>(std::stoul(given));
        }
        return std::random_device{}();
    }

    unsigned m_seed;
    std::mt19937 m_random;
    std::uniform_int_distribution<long long> m_anywhere;
    std::uniform_int_distribution<long long> m_inWrite;
};

}  // namespace brevalo::test
