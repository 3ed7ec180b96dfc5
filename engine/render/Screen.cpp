/*
 * Forwards static calls to the current world's RenderSystem, looked up again on each call, so no
 * screen state is kept here. With no world, the size and safe area fall back to the default size,
 * a screenshot request logs an error, and both setters drop their values silently.
 */
#include "engine/render/Screen.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace engine {

namespace {
RenderSystem* System() {
    World* w = World::CurrentOrNull();
    return w ? &w->System<RenderSystem>() : nullptr;
}
}  // namespace

int Screen::width() {
    RenderSystem* rs = System();
    return rs ? rs->screenWidth() : RenderSystem::kDefaultWidth;
}

int Screen::height() {
    RenderSystem* rs = System();
    return rs ? rs->screenHeight() : RenderSystem::kDefaultHeight;
}

Rect Screen::safeArea() {
    RenderSystem* rs = System();
    // Without a world the whole default screen is safe, matching width() and height().
    return rs ? rs->safeArea()
              : Rect(0, 0, static_cast<float>(RenderSystem::kDefaultWidth), static_cast<float>(RenderSystem::kDefaultHeight));
}

void Screen::CaptureScreenshot(const std::string& path, float scale) {
    if (RenderSystem* rs = System()) rs->CaptureScreenshot(path, scale);
    else Log::Error("Screenshot " + path + " not taken: there is no world");
}

void Screen::SetResolution(int width, int height) {
    if (RenderSystem* rs = System()) rs->SetScreenSize(width, height);
}

void Screen::SetSafeArea(std::optional<Rect> area) {
    if (RenderSystem* rs = System()) rs->SetSafeArea(area);
}

}  // namespace engine
