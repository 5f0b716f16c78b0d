#pragma once
// What the start-up benchmarks are asked on their command line, [runs [template bytes
// [callgrind]]], and the temporary program folder each of them works in.

#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace brevalo::bench {

struct StartupArguments {
    int runs = 0;
    std::size_t templateBytes = 0;
    bool callgrind = false;
};

inline StartupArguments ReadStartupArguments(int argc, char** argv, int defaultRuns) {
    StartupArguments arguments;
    arguments.runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : defaultRuns;
    arguments.templateBytes =
        argc > 2 ? static_cast<std::size_t>(std::max(0L, std::atol(argv[2]))) : (1u << 20);
    arguments.callgrind = argc > 3 && std::string(argv[3]) == "callgrind";
    return arguments;
}

// A fresh folder /tmp/<name>.XXXXXX; nothing when it cannot be made (said on stderr).
inline std::optional<std::filesystem::path> MakeBenchFolder(const std::string& name) {
    std::string pattern = "/tmp/" + name + ".XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        return std::nullopt;
    }
    return std::filesystem::path(pattern);
}

}  // namespace brevalo::bench
