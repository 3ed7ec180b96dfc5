#include "engine/render/Font.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

namespace {
const bool g_registered = [] {
    AssetLoaders::Register(std::type_index(typeid(Font)), "Font", {".ttf", ".otf"},
                           [](const std::string& full, const std::string&, std::string& error) -> std::shared_ptr<Asset> {
                               return Font::LoadFile(full, error);
                           });
    return true;
}();
}  // namespace

bool EnsureTtf() {
    // TTF_Init counts its calls, so it is skipped once the library runs. After a failure each call
    // tries again, but only the first failure is logged.
    if (TTF_WasInit() > 0) return true;
    if (TTF_Init() == 0) return true;
    static bool reported = false;
    if (!reported) Log::Error(std::string("Text is off: SDL_ttf did not start: ") + TTF_GetError());
    reported = true;
    return false;
}

// Face() also stores null for sizes that failed to open, hence the check before closing.
Font::~Font() {
    // Faces are only closed while SDL_ttf still runs (it is never shut down before exit).
    if (TTF_WasInit() > 0)
        for (auto& [key, face] : faces_)
            if (face) TTF_CloseFont(face);
}

std::shared_ptr<Font> Font::LoadFile(const std::string& fullPath, std::string& error) {
    if (!EnsureTtf()) {
        error = std::string("SDL_ttf did not start: ") + TTF_GetError();
        return nullptr;
    }
    TTF_Font* probe = TTF_OpenFont(fullPath.c_str(), 16);
    if (!probe) {
        error = std::string("not a usable font: ") + TTF_GetError();
        return nullptr;
    }
    // A face that opens can still be unusable (cut short, or without the letters the game
    // writes): it must draw a line of them, or it is refused here rather than showing blank.
    SDL_Surface* sample = TTF_GlyphIsProvided(probe, 'A') ? TTF_RenderUTF8_Blended(probe, "LEVEL 0123456789", {255, 255, 255, 255}) : nullptr;
    if (!sample) {
        error = "not a usable font: it cannot draw the game's letters";
        TTF_CloseFont(probe);
        return nullptr;
    }
    SDL_FreeSurface(sample);
    auto font = std::shared_ptr<Font>(new Font());
    font->fullPath_ = fullPath;
    font->faces_[{16, false}] = probe;
    namespace fs = std::filesystem;
    const fs::path p(fullPath);
    const fs::path bold = p.parent_path() / (p.stem().string() + "-Bold" + p.extension().string());
    if (fs::exists(bold)) font->boldPath_ = bold.string();
    return font;
}

std::shared_ptr<Font> Font::Default() {
    std::string error;
    auto font = std::dynamic_pointer_cast<Font>(AssetCache::LoadAny(std::type_index(typeid(Font)), kDefaultPath, &error));
    if (font) return font;
    // A content folder of its own (a test fixture, a demo) still gets text: the shipped face,
    // else the system's copy of the same font.
    const std::string& shipped = World::Current().System<AssetStore>().shippedRoot();
    const std::string fallbacks[] = {
        shipped.empty() ? std::string() : shipped + "/" + kDefaultPath,
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    };
    // The content's own font is there but broken: said once, then text uses another face.
    if (std::filesystem::exists(AssetCache::Root() + "/" + kDefaultPath)) {
        static bool warned = false;
        if (!warned) Log::Warning(std::string(kDefaultPath) + ": " + error + "; text uses another copy of the font");
        warned = true;
    }
    for (const std::string& path : fallbacks) {
        if (path.empty() || !std::filesystem::exists(path)) continue;
        std::string why;
        if ((font = LoadFile(path, why))) {
            AssetCache::Put(kDefaultPath, font);
            return font;
        }
    }
    static bool reported = false;
    if (!reported) Log::Error("No default font, so no text: " + error);
    reported = true;
    return nullptr;
}

TTF_Font* Font::Face(int pixelSize, bool bold) const {
    // Clamped before the key is built, so requests for 600 and 512 pixels share one face.
    pixelSize = std::clamp(pixelSize, 1, 512);
    const auto key = std::make_pair(pixelSize, bold);
    if (auto it = faces_.find(key); it != faces_.end()) return it->second;
    TTF_Font* face = nullptr;
    if (EnsureTtf()) {
        const bool ownBold = bold && !boldPath_.empty();
        face = TTF_OpenFont((ownBold ? boldPath_ : fullPath_).c_str(), pixelSize);
        if (face && bold && !ownBold) TTF_SetFontStyle(face, TTF_STYLE_BOLD);
        if (!face) Log::Error("Could not open " + fullPath_ + " at " + std::to_string(pixelSize) + " px: " + TTF_GetError());
    }
    // A null is stored too, so a size that failed is neither opened nor logged again.
    faces_[key] = face;
    return face;
}

}  // namespace engine
