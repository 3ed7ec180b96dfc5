#pragma once
// ImageSize: how many pixels a sprite file will become, read from its text before any pixel
// is made. A picture that declares a huge size would otherwise be rasterised (or decoded)
// at that size first and refused after, if the machine survived the allocation at all.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

/// Largest raster a sprite may become, per side: the biggest texture phones take. The
/// largest shipped sprite is 1920 pixels tall at its rasterScale.
inline constexpr int kMaxSpriteRasterSide = 4096;
/// Largest raster a sprite may become, in pixels (32 MB of ARGB). The largest shipped sprite
/// is about 2.5 million pixels at its rasterScale.
inline constexpr int64_t kMaxSpriteRasterPixels = int64_t{4096} * 2048;

/// The size an SVG's text declares, in pixels at 96 dpi: each axis is the `width` (or
/// `height`) of its `<svg>` elements, or their viewBox's where that is missing or 0; with
/// several `<svg>` elements, the largest. False with `error` set when the text declares no
/// positive size that can be read before drawing (no `<svg>`, a size in em or ex, or
/// neither a size nor a viewBox on some axis).
/// `drawnWidth` and `drawnHeight`, when given, get the size the rasteriser draws the picture
/// at (the last `<svg>` element's), which is at most the size above.
bool ReadSvgSize(std::string_view text, double& width, double& height, std::string& error,
                 double* drawnWidth = nullptr, double* drawnHeight = nullptr);

/// The size a PNG's header declares. False with `error` set when `header` (the file's first
/// bytes; 24 are enough) is not a PNG header.
bool ReadPngSize(std::string_view header, double& width, double& height, std::string& error);

/// True when a raster of `width` x `height` pixels (rounded up) is within the caps above.
bool RasterSizeFits(double width, double height);

/// The caps in words, for error messages: "the cap of 4096 pixels a side and ... in all".
std::string RasterCapText();

}  // namespace engine
