#pragma once
// What the fuzz targets share: one quiet world for the whole run, and checks that abort on a
// broken promise so libFuzzer keeps the input that broke it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/TestWorld.h"

namespace fuzz {

/// The world every input runs in, made on first use with its data directory in memory
/// (/dev/shm when there is one, so saves cost no disk flush). Its log capture is emptied
/// before each call returns it, so messages never pile up across inputs.
engine::testing::TestWorld& SharedWorld();

/// The input as text, bytes as they are (they need not be UTF-8).
inline std::string_view AsText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

/// Prints what broke, with `detail`, and aborts (libFuzzer saves the input as a crash).
[[noreturn]] void Fail(const char* file, int line, const char* check, std::string_view detail);

}  // namespace fuzz

/// A promise the code under test makes for every input; a broken one is a finding.
#define FUZZ_CHECK(cond, detail)                                                \
    do {                                                                        \
        if (!(cond)) ::fuzz::Fail(__FILE__, __LINE__, #cond, (detail));         \
    } while (false)
