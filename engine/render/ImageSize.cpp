#include "engine/render/ImageSize.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include <fmt/format.h>

namespace engine {

namespace {

// The rasteriser reads SVG lengths at this many pixels to the inch.
constexpr double kSvgDpi = 96.0;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A number where the rasteriser reads one: sign, digits, fraction, exponent, with no space
// before it (a value that starts with a space reads as 0 there, and so it does here).
// Moves `s` past it; 0 when there is none.
double TakeNumber(std::string_view& s) {
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    const size_t start = i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) ++i;
    }
    const std::string_view mantissa = s.substr(start, i - start);
    // An 'e' not starting "em" or "ex" belongs to the number, digits or not ("2e" is 2, and
    // "2eex" is 2 ex).
    long long exponent = 0;
    const char next = i + 1 < s.size() ? s[i + 1] : '\0';
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E') && next != 'm' && next != 'x') {
        ++i;
        bool negativeExponent = false;
        if (i < s.size() && (s[i] == '-' || s[i] == '+')) negativeExponent = s[i++] == '-';
        while (i < s.size() && IsDigit(s[i])) exponent = std::min(exponent * 10 + (s[i++] - '0'), 100000LL);
        if (negativeExponent) exponent = -exponent;
    }
    double value = 0;
    if (!mantissa.empty() && mantissa != ".") {
        const auto [end, ec] = std::from_chars(mantissa.data(), mantissa.data() + mantissa.size(), value);
        // Digits past a double's range are as good as infinite: past any cap.
        if (ec == std::errc::result_out_of_range) value = HUGE_VAL;
        else if (ec != std::errc() || end != mantissa.data() + mantissa.size()) value = 0;
    }
    if (value != 0 && exponent != 0) value *= std::pow(10.0, static_cast<double>(exponent));
    s.remove_prefix(i);
    return negative ? -value : value;
}

// A length as the rasteriser turns it into pixels, or nothing for one that depends on the
// font (em, ex). Percentages of the root are 0 there: the viewBox is used instead.
std::optional<double> LengthInPixels(std::string_view value) {
    const double n = TakeNumber(value);
    const std::string_view unit = value.substr(0, std::min<size_t>(2, value.size()));
    if (unit == "px") return n;
    if (unit == "pt") return n / 72.0 * kSvgDpi;
    if (unit == "pc") return n / 6.0 * kSvgDpi;
    if (unit == "mm") return n / 25.4 * kSvgDpi;
    if (unit == "cm") return n / 2.54 * kSvgDpi;
    if (unit == "in") return n * kSvgDpi;
    if (unit == "em" || unit == "ex") return std::nullopt;
    if (!unit.empty() && unit[0] == '%') return 0.0;
    return n;  // user units are pixels
}

// The viewBox's width and height (its third and fourth numbers), read as the rasteriser
// reads them; a list that stops early leaves the rest as they were. False when it stopped
// before its fourth number: the rasteriser then reads no further attribute of the element.
bool ReadViewBox(std::string_view v, double& w, double& h) {
    double numbers[4] = {0, 0, w, h};
    for (int k = 0; k < 4; ++k) {
        numbers[k] = TakeNumber(v);
        while (!v.empty() && (IsSpace(v.front()) || v.front() == '%' || v.front() == ',')) v.remove_prefix(1);
        if (v.empty()) {
            if (k >= 2) w = numbers[2];
            if (k >= 3) h = numbers[3];
            return k == 3;
        }
    }
    w = numbers[2];
    h = numbers[3];
    return true;
}

struct SvgElementSize {
    double width = 0, height = 0;  // 0: not given (or given as a percentage)
    bool hasWidth = false, hasHeight = false;
    double viewWidth = 0, viewHeight = 0;
    bool hasViewBox = false;
    bool fontRelative = false;
};

// The attributes of one tag's text (after its name, up to its '>'), split as the
// rasteriser splits them: a name up to a space or '=', then whatever lies up to the next
// quote is skipped, and the value runs to the matching quote.
// The rasteriser keeps no more than 127 attributes of a tag and never sees the rest.
constexpr int kSvgAttributesRead = 127;

SvgElementSize ReadSvgAttributes(std::string_view s) {
    SvgElementSize e;
    for (int read = 0; read < kSvgAttributesRead; ++read) {
        while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
        if (s.empty() || s.front() == '/') break;
        size_t n = 0;
        while (n < s.size() && !IsSpace(s[n]) && s[n] != '=') ++n;
        const std::string_view name = s.substr(0, n);
        s.remove_prefix(std::min(n + 1, s.size()));
        const size_t q = s.find_first_of("\"'");
        if (q == std::string_view::npos) break;
        const char quote = s[q];
        s.remove_prefix(q + 1);
        const size_t close = s.find(quote);
        const std::string_view value = s.substr(0, close);
        s.remove_prefix(close == std::string_view::npos ? s.size() : close + 1);

        if (name == "width" || name == "height") {
            const std::optional<double> px = LengthInPixels(value);
            if (!px) e.fontRelative = true;
            (name == "width" ? e.width : e.height) = px.value_or(0);
            (name == "width" ? e.hasWidth : e.hasHeight) = true;
        } else if (name == "viewBox") {
            e.hasViewBox = true;
            // A short viewBox ("0 0") ends the rasteriser's reading of the element: a width
            // or height after it is never seen there, so it must not count here either.
            if (!ReadViewBox(value, e.viewWidth, e.viewHeight)) break;
        }
    }
    return e;
}

}  // namespace

bool ReadSvgSize(std::string_view text, double& width, double& height, std::string& error, double* drawnWidth,
                 double* drawnHeight) {
    // The rasteriser keeps the last width, height and viewBox any <svg> element sets, and
    // falls back from a size of 0 to the viewBox and from that to the drawing's extent,
    // which is only known once it is drawn. Every <svg> element counts here, the largest
    // winning, so no nesting trick can make the picture larger than what is read.
    // The rasteriser reads the text up to its first zero byte, and a tag only once its '>'
    // has come: a file cut short inside its <svg> tag has no size there. Handing it such a
    // file anyway costs a leak inside the rasteriser besides the refusal.
    text = text.substr(0, text.find('\0'));
    double lastW = 0, lastH = 0, lastViewW = 0, lastViewH = 0;
    double largestW = 0, largestH = 0;
    bool found = false;
    size_t at = 0;
    while ((at = text.find('<', at)) != std::string_view::npos) {
        size_t i = at + 1;
        const size_t close = text.find('>', i);
        if (close == std::string_view::npos) break;
        const std::string_view tag = text.substr(i, close - i);
        at = close + 1;
        size_t k = 0;
        while (k < tag.size() && IsSpace(tag[k])) ++k;
        size_t nameEnd = k;
        while (nameEnd < tag.size() && !IsSpace(tag[nameEnd])) ++nameEnd;
        if (tag.substr(k, nameEnd - k) != "svg") continue;
        found = true;
        const SvgElementSize e = ReadSvgAttributes(tag.substr(nameEnd));
        if (e.fontRelative) {
            error = "its size is given in em or ex, which depends on the font; give it in px";
            return false;
        }
        if (e.hasWidth) lastW = e.width;
        if (e.hasHeight) lastH = e.height;
        if (e.hasViewBox) {
            lastViewW = e.viewWidth;
            lastViewH = e.viewHeight;
        }
        largestW = std::max({largestW, e.width, e.hasWidth && e.width != 0 ? 0.0 : e.viewWidth});
        largestH = std::max({largestH, e.height, e.hasHeight && e.height != 0 ? 0.0 : e.viewHeight});
    }
    if (!found) {
        error = "no <svg> element";
        return false;
    }
    const double w = lastW != 0 ? lastW : lastViewW;
    const double h = lastH != 0 ? lastH : lastViewH;
    if (w == 0 || h == 0) {
        error = "declares no size (a width and height, or a viewBox), so its raster size is unknown";
        return false;
    }
    if (!(w > 0) || !(h > 0)) {
        error = fmt::format("declares a size that is not positive ({} x {})", w, h);
        return false;
    }
    width = std::max(w, largestW);
    height = std::max(h, largestH);
    if (drawnWidth) *drawnWidth = w;
    if (drawnHeight) *drawnHeight = h;
    return true;
}

bool ReadPngSize(std::string_view header, double& width, double& height, std::string& error) {
    // The signature, then the IHDR chunk: its length (13), its name, width and height.
    static constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    if (header.size() < 24 || header.substr(0, 8) != kSignature || header.substr(12, 4) != "IHDR") {
        error = "not a PNG file (no PNG signature and header)";
        return false;
    }
    auto be32 = [&](size_t at) {
        uint32_t v = 0;
        for (size_t k = 0; k < 4; ++k) v = (v << 8) | static_cast<unsigned char>(header[at + k]);
        return v;
    };
    width = be32(16);
    height = be32(20);
    return true;
}

bool RasterSizeFits(double width, double height) {
    const double w = std::ceil(width), h = std::ceil(height);
    return w <= kMaxSpriteRasterSide && h <= kMaxSpriteRasterSide && w * h <= static_cast<double>(kMaxSpriteRasterPixels);
}

std::string RasterCapText() {
    return fmt::format("the cap of {} pixels a side and {} pixels in all", kMaxSpriteRasterSide, kMaxSpriteRasterPixels);
}

}  // namespace engine
