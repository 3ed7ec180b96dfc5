// The command line as any words (the input split at NUL bytes): parsing never crashes, a
// refusal always says why, and what it accepts is within the flags' ranges.
#include <vector>

#include <cmath>

#include "FuzzSupport.h"
#include "engine/app/AppOptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first word stands in for the program name, which argv carries at index 0.
    std::vector<std::string> words{"peekshot"};
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        // Each NUL ends a word, even an empty one: the bytes a, NUL, NUL, b give "a", "" and "b".
        if (data[i] == 0) {
            words.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    // Text after the last NUL is a word too, but an input ending in NUL adds no extra empty one.
    if (!current.empty()) words.push_back(current);
    std::vector<const char*> argv;
    // Pointers are taken only once the list is complete, because growing it could move the strings
    // and leave them dangling.
    for (const std::string& w : words) argv.push_back(w.c_str());
    // The closing null follows the convention of main and is not part of the count passed below.
    argv.push_back(nullptr);

    engine::AppOptions options;
    std::string error;
    const auto outcome = engine::ParseAppOptions(static_cast<int>(words.size()), argv.data(), options, error);
    if (outcome == engine::ParseOutcome::Error) {
        FUZZ_CHECK(!error.empty(), "refused without a reason");
        return 0;
    }
    FUZZ_CHECK(options.screenWidth >= 1 && options.screenWidth <= 16384, "screen width");
    FUZZ_CHECK(options.screenHeight >= 1 && options.screenHeight <= 16384, "screen height");
    if (options.frames) FUZZ_CHECK(*options.frames >= 0, "negative frames");
    for (const auto& s : options.screenshots) FUZZ_CHECK(s.frame >= 0 && !s.file.empty(), "screenshot request");
    if (options.safeArea) {
        FUZZ_CHECK(std::isfinite(options.safeArea->x) && std::isfinite(options.safeArea->y), "safe area origin");
        FUZZ_CHECK(options.safeArea->width >= 0 && options.safeArea->height >= 0, "safe area size");
    }
    return 0;
}
