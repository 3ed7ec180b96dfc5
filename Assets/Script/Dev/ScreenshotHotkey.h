#pragma once
// ScreenshotHotkey: a development key (F12 unless set) that saves a picture of the screen,
// named after the moment it was taken, into the game's data directory.
#include <functional>
#include <string>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/reflect/Reflect.h"

class ScreenshotHotkey : public engine::Behaviour {
    ENGINE_COMPONENT(ScreenshotHotkey, engine::Behaviour)
public:
    /// A local date and time, to the millisecond.
    struct LocalTime {
        int year = 0, month = 0, day = 0;
        int hour = 0, minute = 0, second = 0, millisecond = 0;
    };
    /// The clock's reading now, in local time.
    static LocalTime Now();
    /// "Screenshot_yyyyMMdd_HHmmss_fff.png" for that moment.
    static std::string FileName(const LocalTime& when);

    void OnUpdate() override;

    static void Describe(engine::Reflect<ScreenshotHotkey>& r);

    /// Scale of the picture: 1 is the screen's resolution, 2 twice it.
    int superSize = 1;
    /// The key that takes the picture.
    engine::Key screenshotKey = engine::Key::F12;
    /// Where the time in the file name comes from (the local clock; tests fix it).
    std::function<LocalTime()> clock = &ScreenshotHotkey::Now;

private:
    engine::Routine Capture();
};
