#include "engine/reflect/Json.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include <fmt/format.h>

namespace engine {

namespace {

struct TextPos {
    size_t line = 1;
    size_t column = 1;
};

TextPos PositionOf(std::string_view text, size_t offset) {
    TextPos p;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++p.line;
            p.column = 1;
        } else {
            ++p.column;
        }
    }
    return p;
}

std::string At(std::string_view text, size_t offset, std::string_view what) {
    const TextPos p = PositionOf(text, offset);
    return fmt::format("line {}, column {}: {}", p.line, p.column, what);
}

std::string Shorten(std::string s, size_t max) {
    if (s.size() > max) s = s.substr(0, max) + "...";
    return s;
}

// A first pass over the raw text for what the parser does not refuse on its own:
// nesting past the cap (deep input must not reach the parser's or the loader's
// recursion) and keys repeated inside one object (the parser keeps the last one
// silently, which hides an authoring mistake). Structure errors are left to the parser.
bool Prescan(std::string_view text, std::string& error) {
    struct Level {
        bool isObject;
        std::set<std::string> keys;
    };
    std::vector<Level> stack;
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (c == '"') {
            const size_t start = i;
            ++i;
            while (i < n && text[i] != '"') {
                if (text[i] == '\\') ++i;
                ++i;
            }
            if (i >= n) return true;  // unterminated: the parser says where
            if (!stack.empty() && stack.back().isObject) {
                size_t k = i + 1;
                while (k < n && (text[k] == ' ' || text[k] == '\t' || text[k] == '\n' || text[k] == '\r')) ++k;
                if (k < n && text[k] == ':') {
                    std::string key(text.substr(start + 1, i - start - 1));
                    // "\u0061" and "a" are one key to the parser, so they are one key here.
                    if (key.find('\\') != std::string::npos) {
                        try {
                            key = Json::parse(text.substr(start, i - start + 1)).get<std::string>();
                        } catch (const std::exception&) {
                            return true;  // a broken escape: the parser says where
                        }
                    }
                    if (!stack.back().keys.insert(key).second) {
                        error = At(text, start, "duplicate key \"" + Shorten(std::string(key), 60) + "\"");
                        return false;
                    }
                }
            }
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            // The parser refuses 1e999 without saying where; say it here, with the place.
            size_t end = i + 1;
            while (end < n && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.' ||
                               text[end] == 'e' || text[end] == 'E' || text[end] == '+' || text[end] == '-'))
                ++end;
            const std::string token(text.substr(i, std::min<size_t>(end - i, 400)));
            if (!std::isfinite(std::strtod(token.c_str(), nullptr))) {
                error = At(text, i, "number out of range: " + Shorten(token, 40));
                return false;
            }
            i = end - 1;
        } else if (c == '{' || c == '[') {
            if (static_cast<int>(stack.size()) >= kMaxJsonDepth) {
                error = At(text, i, fmt::format("nested deeper than {} levels", kMaxJsonDepth));
                return false;
            }
            stack.push_back({c == '{', {}});
        } else if (c == '}' || c == ']') {
            if (!stack.empty()) stack.pop_back();
        }
    }
    return true;
}

// Numbers that are exactly a float are written in the float's shortest form.
void TidyFloats(Json& j) {
    if (j.is_number_float()) {
        const double d = j.get<double>();
        const float f = static_cast<float>(d);
        if (std::isfinite(d) && static_cast<double>(f) == d) {
            const std::string s = fmt::format("{}", f);
            j = std::strtod(s.c_str(), nullptr);
        }
    } else if (j.is_array() || j.is_object()) {
        for (auto& e : j) TidyFloats(e);
    }
}

}  // namespace

bool ParseJson(std::string_view text, Json& out, std::string& error) {
    if (!Prescan(text, error)) return false;
    try {
        Json parsed = Json::parse(text.begin(), text.end());
        // The parser takes a NUL byte for the end of the text, so "123\0junk" would read
        // as 123. A NUL is never part of a value (inside a string the parser refuses it),
        // so when the parse succeeds the first NUL comes after the value: trailing bytes.
        const size_t nul = text.find('\0');
        if (nul != std::string_view::npos) {
            error = At(text, nul, "malformed JSON: a NUL byte after the value; expected end of input");
            return false;
        }
        out = std::move(parsed);
        return true;
    } catch (const Json::parse_error& e) {
        // The library's message reads "[json.exception.parse_error.101] parse error at line
        // 3, column 7: syntax error ..."; keep only the part after the position.
        std::string what = e.what();
        const size_t col = what.find("column ");
        size_t colon = col == std::string::npos ? std::string::npos : what.find(": ", col);
        std::string reason = colon == std::string::npos ? what : what.substr(colon + 2);
        const size_t offset = e.byte > 0 ? e.byte - 1 : 0;
        error = At(text, offset, "malformed JSON: " + Shorten(reason, 160));
        return false;
    } catch (const std::exception& e) {
        error = std::string("malformed JSON: ") + Shorten(e.what(), 160);
        return false;
    }
}

bool ReadTextFile(const std::string& fullPath, std::string& out, std::string& error, size_t maxBytes) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_regular_file(fullPath, ec)) {
        error = fs::exists(fullPath, ec) ? "not a regular file" : "file not found";
        return false;
    }
    const auto size = fs::file_size(fullPath, ec);
    if (ec) {
        error = "cannot read the file: " + ec.message();
        return false;
    }
    const auto tooLarge = [&](uintmax_t bytes) {
        error = fmt::format("file too large ({} bytes; at most {})", bytes, maxBytes);
        return false;
    };
    if (size > maxBytes) return tooLarge(size);
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) {
        error = "cannot open the file";
        return false;
    }
    // No more than one byte past the cap is read, whatever the file became since its size
    // was taken.
    std::string text(static_cast<size_t>(size) + 1, '\0');
    size_t used = 0;
    while (in && used < text.size()) {
        in.read(text.data() + used, static_cast<std::streamsize>(text.size() - used));
        used += static_cast<size_t>(in.gcount());
        if (used == text.size() && used <= maxBytes) text.resize(std::min(maxBytes + 1, text.size() * 2));
    }
    if (in.bad()) {
        error = "cannot read the file";
        return false;
    }
    if (used > maxBytes) return tooLarge(used);
    text.resize(used);
    out = std::move(text);
    return true;
}

bool ReadJsonFile(const std::string& fullPath, Json& out, std::string& error) {
    std::string text;
    if (!ReadTextFile(fullPath, text, error)) return false;
    return ParseJson(text, out, error);
}

std::string JoinLoadErrors(const LoadContext& ctx, const std::string& assetPath) {
    const std::string prefix = assetPath + ": ";
    std::string all;
    for (const auto& e : ctx.errors) {
        std::string_view rest = e;
        if (rest.starts_with(prefix)) rest.remove_prefix(prefix.size());
        if (!all.empty()) all += "; ";
        all += rest;
    }
    return all;
}

std::string WriteJson(const Json& j) {
    Json copy = j;
    TidyFloats(copy);
    return copy.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace engine
