#pragma once
// What every benchmark program reads and reports the same way: medians, a process's memory
// figures from /proc, and the instructions a callgrind run counted.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace brevalo::bench {

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A "kB" field of a status file such as /proc/self/status (VmHWM, VmRSS); 0 when missing.
inline long StatusKb(const std::string& statusFile, std::string_view field) {
    std::ifstream in(statusFile);
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(in, line)) {
        if (line.rfind(prefix, 0) == 0) {
            return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
        }
    }
    return 0;
}

// The instructions a callgrind output file counts (its summary or totals line); 0 when
// there is none.
inline long long CallgrindInstructions(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    long long total = 0;
    while (std::getline(in, line)) {
        if (line.rfind("summary:", 0) == 0 || line.rfind("totals:", 0) == 0) {
            total = std::max(total, std::atoll(line.c_str() + line.find(':') + 1));
        }
    }
    return total;
}

}  // namespace brevalo::bench
