// Sprite files as anyone might make them: reading the size a picture declares never
// crashes, and whatever the size reader lets through, the real reader draws within the cap,
// so no file can make a larger picture than was read from it.
#include <filesystem>
#include <fstream>

#include "FuzzSupport.h"
#include "engine/render/ImageSize.h"
#include "engine/render/Sprite.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    engine::testing::TestWorld& world = fuzz::SharedWorld();
    for (const char* name : {"fuzz.svg", "fuzz.png"}) {
        const std::filesystem::path file = world.dataDir() / name;
        std::ofstream(file, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(text.size()));
        std::string error;
        const std::shared_ptr<engine::Sprite> sprite = engine::Sprite::LoadFile(file.string(), error);
        FUZZ_CHECK((sprite != nullptr) == error.empty(), sprite ? error : "refused, nothing said");
        if (!sprite) continue;
        // Loading only reads the size; the pixels are drawn here, and it is their size that
        // must be within the cap.
        sprite->texture().surface();
        FUZZ_CHECK(engine::RasterSizeFits(sprite->texture().width(), sprite->texture().height()),
                   std::to_string(sprite->texture().width()) + " x " + std::to_string(sprite->texture().height()));
    }
    return 0;
}
