#include "Dev/ScreenshotHotkey.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/platform/Storage.h"
#include "engine/render/Screen.h"

using namespace engine;

ScreenshotHotkey::LocalTime ScreenshotHotkey::Now() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
            static_cast<int>(ms < 0 ? ms + 1000 : ms)};
}

std::string ScreenshotHotkey::FileName(const LocalTime& t) {
    return fmt::format("Screenshot_{:04}{:02}{:02}_{:02}{:02}{:02}_{:03}.png", t.year, t.month, t.day, t.hour, t.minute,
                       t.second, t.millisecond);
}

void ScreenshotHotkey::OnUpdate() {
    if (Input::GetKeyDown(screenshotKey)) StartRoutine(Capture());
}

Routine ScreenshotHotkey::Capture() {
    // Once the frame is finished, so the picture shows all of it.
    co_await EndOfFrame();
    const std::string name = FileName(clock ? clock() : Now());
    const std::string path = world().System<Storage>().PathFor(name);
    if (path.empty()) {
        Log::Error("[Screenshot] Failed: " + name + " (there is no data directory to save it in)", this);
        co_return;
    }
    // The data directory is the game's own and may not be made yet (nothing saved so far);
    // screenshots make no folders themselves.
    std::error_code made;
    std::filesystem::create_directories(world().System<Storage>().DataDir(), made);
    // Reported once the file exists, or why it does not.
    Screen::CaptureScreenshot(path, static_cast<float>(superSize), [path](bool ok, const std::string& error) {
        if (ok) Log::Info("[Screenshot] Saved: " + path);
        else Log::Error("[Screenshot] Failed: " + path + " (" + error + ")");
    });
}

void ScreenshotHotkey::Describe(Reflect<ScreenshotHotkey>& r) {
    r.Field("superSize", &ScreenshotHotkey::superSize);
    r.Field("screenshotKey", &ScreenshotHotkey::screenshotKey);
}

ENGINE_REGISTER(ScreenshotHotkey);
