/*
 * Replays stored inputs through a fuzz target without a fuzzing engine. All paths are collected
 * first, then each file is read whole, passed to the target and timed, so an abort in the target
 * ends the run at that input.
 */
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// Feeds every file named on the command line, and every file inside every
// folder named there, to the fuzz target once: the corpus as a plain test.
int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        if (fs::is_directory(argv[i])) {
            for (const auto& entry : fs::recursive_directory_iterator(argv[i]))
                if (entry.is_regular_file()) inputs.push_back(entry.path());
        } else {
            inputs.emplace_back(argv[i]);
        }
    }
    // An empty corpus folder fails here instead of passing with nothing replayed. A path that does
    // not exist is kept as an input and fails at the open below.
    if (inputs.empty()) {
        std::fprintf(stderr, "no inputs\n");
        return 1;
    }
    for (const fs::path& input : inputs) {
        std::ifstream file(input, std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "cannot read %s\n", input.c_str());
            return 1;
        }
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        const auto start = std::chrono::steady_clock::now();
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        // Printed after the target returns, so an input that aborts gets no line.
        std::printf("%8.3f s  %9zu bytes  %s\n", took.count(), bytes.size(), input.c_str());
    }
    std::printf("%zu inputs replayed\n", inputs.size());
    return 0;
}
