// The floating-point from_chars and to_chars the engine uses, against a table of what the
// standard says they give. Built twice: on the desktop against the real standard library
// (which proves the table), and in the browser build against web/compat/charconv (which
// proves the fill-in). Prints each mismatch; exits non-zero on any.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

namespace {

int failures = 0;

void Fail(const std::string& what) {
    std::printf("FAIL: %s\n", what.c_str());
    ++failures;
}

struct ReadCase {
    const char* text;
    std::errc ec;
    int consumed;  // characters read
    float value;   // when ec is success
};

struct WriteCase {
    float value;
    const char* text;
};

void CheckRead(const ReadCase& c) {
    float v = -12345.0f;  // must stay untouched on an error
    const char* end = c.text + std::strlen(c.text);
    const auto r = std::from_chars(c.text, end, v);
    const std::string name = std::string("from_chars(\"") + c.text + "\")";
    if (r.ec != c.ec) Fail(name + ": wrong error");
    if (r.ec == std::errc() && static_cast<int>(r.ptr - c.text) != c.consumed)
        Fail(name + ": read " + std::to_string(r.ptr - c.text) + " characters, not " + std::to_string(c.consumed));
    if (r.ec == std::errc() && std::memcmp(&v, &c.value, sizeof v) != 0)
        Fail(name + ": read " + std::to_string(v));
    if (r.ec != std::errc() && v != -12345.0f) Fail(name + ": changed the value on an error");
    if (r.ec == std::errc::invalid_argument && r.ptr != c.text) Fail(name + ": ptr moved on invalid input");
}

void CheckWrite(const WriteCase& c) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, c.value);
    const std::string got(buf, r.ptr);
    if (r.ec != std::errc() || got != c.text) Fail("to_chars(" + std::string(c.text) + "): wrote \"" + got + "\"");
    float back = 0;
    std::from_chars(buf, r.ptr, back);
    if (std::isfinite(c.value) && std::memcmp(&back, &c.value, sizeof back) != 0) Fail("to_chars(" + got + ") does not read back");
}

}  // namespace

int main() {
    const ReadCase reads[] = {
        {"1.5", std::errc(), 3, 1.5f},
        {"-0.25", std::errc(), 5, -0.25f},
        {"42%", std::errc(), 2, 42.0f},
        {"1e3", std::errc(), 3, 1000.0f},
        {"1e", std::errc(), 1, 1.0f},
        {"0x10", std::errc(), 1, 0.0f},          // no hex prefix in the general format
        {"-0", std::errc(), 2, -0.0f},
        {"inf", std::errc(), 3, INFINITY},
        {"-infinity", std::errc(), 9, -INFINITY},
        {".5", std::errc(), 2, 0.5f},
        {"3.", std::errc(), 2, 3.0f},
        {"1.17549435e-38", std::errc(), 14, 1.17549435e-38f},
        {"", std::errc::invalid_argument, 0, 0},
        {" 1", std::errc::invalid_argument, 0, 0},  // no leading space
        {"+1", std::errc::invalid_argument, 0, 0},  // no plus sign
        {"-", std::errc::invalid_argument, 0, 0},
        {"--1", std::errc::invalid_argument, 0, 0},
        {"abc", std::errc::invalid_argument, 0, 0},
        {"1e39", std::errc::result_out_of_range, 4, 0},
        {"-1e39", std::errc::result_out_of_range, 5, 0},
    };
    for (const ReadCase& c : reads) CheckRead(c);

    const WriteCase writes[] = {
        {0.0f, "0"},          {-0.0f, "-0"},          {1.0f, "1"},         {0.1f, "0.1"},
        {1.5f, "1.5"},        {-270.25f, "-270.25"},  {1e6f, "1e+06"},     {123456.0f, "123456"},
        {1234567.0f, "1234567"}, {0.0001f, "1e-04"},  {0.001f, "0.001"},   {16777216.0f, "16777216"},
        {3.4028235e38f, "3.4028235e+38"}, {1e-45f, "1e-45"}, {0.3f, "0.3"}, {2.0f / 3.0f, "0.6666667"},
        {INFINITY, "inf"},    {-INFINITY, "-inf"},
    };
    for (const WriteCase& c : writes) CheckWrite(c);

    char small[2];
    if (std::to_chars(small, small + sizeof small, 123.5f).ec != std::errc::value_too_large)
        Fail("to_chars into 2 characters of 123.5 is not value_too_large");

    std::printf("charconv check: %d failure(s)\n", failures);
    return failures == 0 ? 0 : 1;
}
