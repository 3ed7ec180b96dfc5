#pragma once
// Font: a TrueType face (.ttf) loaded once per path; each pixel size and weight is
// opened on first use and kept. Bold uses the sibling "<name>-Bold.ttf" when it ships,
// else the face is emboldened. Fonts/DejaVuSans.ttf is the default.
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/scene/Asset.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class Font : public Asset {
public:
    /// Asset path of the default face.
    static constexpr const char* kDefaultPath = "Fonts/DejaVuSans.ttf";

    /// Closes every opened size of the face.
    ~Font() override;

    /// Opens the file to check it is a usable face. Null and `error` set on failure.
    static std::shared_ptr<Font> LoadFile(const std::string& fullPath, std::string& error);
    /// The default face (null, with an error logged, when Assets/Fonts is missing).
    static std::shared_ptr<Font> Default();

    /// The face at `pixelSize` (clamped to 1..512), bold or regular; null when it cannot be opened.
    TTF_Font* Face(int pixelSize, bool bold) const;
    /// The file on disk it was read from.
    const std::string& filePath() const { return fullPath_; }

private:
    std::string fullPath_;
    std::string boldPath_;  // empty: embolden the regular face
    mutable std::map<std::pair<int, bool>, TTF_Font*> faces_;
};

/// Makes sure SDL_ttf is initialised; false (with an error logged once) when it cannot be.
bool EnsureTtf();

}  // namespace engine
