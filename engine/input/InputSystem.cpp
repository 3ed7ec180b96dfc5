#include "engine/input/InputSystem.h"

#include <cmath>

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/InsertionSort.h"
#include "engine/platform/Display.h"

namespace engine {

namespace {
bool Contains(const std::vector<int>& v, int id) { return std::find(v.begin(), v.end(), id) != v.end(); }

/// One press or release of a key or button. A doubled down (auto-repeat) or up changes
/// nothing; false when it must wait a frame, so a tap within one frame is still seen as a
/// down in one frame and an up in the next.
bool ApplyPress(bool down, bool& held, bool& pressed, bool& released) {
    if (down) {
        if (held) return true;
        if (released) return false;
        held = pressed = true;
    } else {
        if (!held) return true;
        if (pressed) return false;
        held = false;
        released = true;
    }
    return true;
}

Key FromSdl(const SDL_Keysym& k) {
    // The back button is known by its place, whatever the keyboard's layout calls it.
    if (k.scancode == SDL_SCANCODE_AC_BACK) return Key::Escape;
    switch (k.sym) {
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_AC_BACK: return Key::Escape;  // the phone's back button
        case SDLK_SPACE: return Key::Space;
        case SDLK_RETURN: return Key::Return;
        case SDLK_KP_ENTER: return Key::Return;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_TAB: return Key::Tab;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_F1: return Key::F1;
        case SDLK_F2: return Key::F2;
        case SDLK_F3: return Key::F3;
        case SDLK_F11: return Key::F11;
        case SDLK_F12: return Key::F12;
        case SDLK_a: return Key::A;
        case SDLK_d: return Key::D;
        case SDLK_p: return Key::P;
        case SDLK_r: return Key::R;
        case SDLK_s: return Key::S;
        case SDLK_w: return Key::W;
        default: return Key::Unknown;
    }
}

// SDL's controller buttons, by their place on the pad; -1 for those the game has no use for.
int PadButtonFromSdl(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: return static_cast<int>(PadButton::South);
        case SDL_CONTROLLER_BUTTON_B: return static_cast<int>(PadButton::East);
        case SDL_CONTROLLER_BUTTON_X: return static_cast<int>(PadButton::West);
        case SDL_CONTROLLER_BUTTON_Y: return static_cast<int>(PadButton::North);
        case SDL_CONTROLLER_BUTTON_BACK: return static_cast<int>(PadButton::Back);
        case SDL_CONTROLLER_BUTTON_START: return static_cast<int>(PadButton::Start);
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return static_cast<int>(PadButton::LeftShoulder);
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return static_cast<int>(PadButton::RightShoulder);
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return static_cast<int>(PadButton::DpadUp);
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return static_cast<int>(PadButton::DpadDown);
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return static_cast<int>(PadButton::DpadLeft);
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return static_cast<int>(PadButton::DpadRight);
        default: return -1;
    }
}

int PadAxisFromSdl(Uint8 a) {
    switch (a) {
        case SDL_CONTROLLER_AXIS_LEFTX: return static_cast<int>(PadAxis::LeftX);
        case SDL_CONTROLLER_AXIS_LEFTY: return static_cast<int>(PadAxis::LeftY);
        case SDL_CONTROLLER_AXIS_RIGHTX: return static_cast<int>(PadAxis::RightX);
        case SDL_CONTROLLER_AXIS_RIGHTY: return static_cast<int>(PadAxis::RightY);
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return static_cast<int>(PadAxis::LeftTrigger);
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return static_cast<int>(PadAxis::RightTrigger);
        default: return -1;
    }
}

bool IsTrigger(PadAxis a) { return a == PadAxis::LeftTrigger || a == PadAxis::RightTrigger; }

// Window coordinates (points, origin top-left) to drawable pixels (origin top-left): the
// two differ on high-density screens.
Vector2 WindowToDrawable(Uint32 windowId, float x, float y) {
    SDL_Window* w = SDL_GetWindowFromID(windowId);
    int ww = 0, wh = 0, pw = 0, ph = 0;
    if (w) SDL_GetWindowSize(w, &ww, &wh);
    SDL_Renderer* r = w ? SDL_GetRenderer(w) : nullptr;
    if (r) SDL_GetRendererOutputSize(r, &pw, &ph);
    if (ww <= 0 || wh <= 0 || pw <= 0 || ph <= 0) return {x, y};
    return {x * static_cast<float>(pw) / static_cast<float>(ww), y * static_cast<float>(ph) / static_cast<float>(wh)};
}

}  // namespace

// A finger's place, as SDL gives it (0..1 across the renderer's viewport), in drawable pixels.
Vector2 FingerToDrawable(uint32_t windowId, float x, float y) {
    // Some touch screens name no window: theirs is the one in front.
    SDL_Window* w = windowId ? SDL_GetWindowFromID(windowId) : SDL_GetKeyboardFocus();
    SDL_Renderer* r = w ? SDL_GetRenderer(w) : nullptr;
    int pw = 0, ph = 0;
    if (r) SDL_GetRendererOutputSize(r, &pw, &ph);
    // The viewport the renderer holds now is the one SDL scaled the touch into: the last
    // frame's picture, as nothing draws between the frame's end and this step.
    SDL_Rect vp{0, 0, pw, ph};
    if (r) {
        SDL_Rect set{};
        float sx = 1, sy = 1;
        SDL_RenderGetViewport(r, &set);
        SDL_RenderGetScale(r, &sx, &sy);
        if (set.w > 0 && set.h > 0)
            vp = {static_cast<int>(std::lround(set.x * sx)), static_cast<int>(std::lround(set.y * sy)),
                  static_cast<int>(std::lround(set.w * sx)), static_cast<int>(std::lround(set.h * sy))};
    }
    return {static_cast<float>(vp.x) + x * static_cast<float>(vp.w), static_cast<float>(vp.y) + y * static_cast<float>(vp.h)};
}

void InputSystem::QueuePointer(int id, TouchPhase phase, Vector2 pos) {
    Event e;
    e.kind = Event::Kind::Pointer;
    e.id = id;
    e.phase = phase;
    e.pos = pos;
    queue_.push_back(e);
}

void InputSystem::QueueKey(Key key, bool down) {
    if (key == Key::Unknown) return;
    Event e;
    e.kind = Event::Kind::Key;
    e.key = key;
    e.down = down;
    queue_.push_back(e);
}

void InputSystem::QueueMouseButton(int button, bool down, Vector2 pos) {
    if (button == 0) return QueuePointer(0, down ? TouchPhase::Began : TouchPhase::Ended, pos);
    if (button < 0 || button > 2) return;
    Event e;
    e.kind = Event::Kind::MouseButton;
    e.id = button;
    e.down = down;
    e.pos = pos;
    queue_.push_back(e);
}

void InputSystem::QueueFocus(bool focused) {
    Event e;
    e.kind = Event::Kind::Focus;
    e.down = focused;
    queue_.push_back(e);
}

void InputSystem::QueuePadConnected(bool connected) {
    Event e;
    e.kind = Event::Kind::PadConnect;
    e.down = connected;
    queue_.push_back(e);
}

void InputSystem::QueuePadButton(PadButton button, bool down) {
    if (PadIndex(button) >= padHeld_.size()) return;
    Event e;
    e.kind = Event::Kind::PadButton;
    e.id = static_cast<int>(button);
    e.down = down;
    queue_.push_back(e);
}

void InputSystem::QueuePadAxis(PadAxis axis, float value) {
    if (static_cast<size_t>(axis) >= padAxes_.size() || !std::isfinite(value)) return;
    Event e;
    e.kind = Event::Kind::PadAxis;
    e.id = static_cast<int>(axis);
    e.pos.x = std::clamp(value, IsTrigger(axis) ? 0.0f : -1.0f, 1.0f);
    queue_.push_back(e);
}

void InputSystem::RumblePad(float strength, float seconds) {
    if (!padConnected_ || !(strength > 0) || !(seconds > 0)) return;
    strength = std::min(strength, 1.0f);
    ++rumbleCount_;
    lastRumble_ = strength;
    if (pads_.empty()) return;  // a simulated pad
    const auto level = static_cast<Uint16>(strength * 0xFFFF);
    const auto ms = static_cast<Uint32>(std::min(seconds, 5.0f) * 1000);
    SDL_GameControllerRumble(static_cast<SDL_GameController*>(pads_.front().second), level, level, ms);
}

void InputSystem::OpenPad(int device) {
    if (!SDL_IsGameController(device)) return;
    SDL_GameController* pad = SDL_GameControllerOpen(device);
    if (!pad) return;
    const int instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    for (auto& [id, open] : pads_)
        if (id == instance) return SDL_GameControllerClose(pad);  // already ours (added twice at start)
    pads_.emplace_back(instance, pad);
    if (pads_.size() == 1) QueuePadConnected(true);
}

void InputSystem::ClosePad(int instance) {
    auto it = std::find_if(pads_.begin(), pads_.end(), [&](const auto& p) { return p.first == instance; });
    if (it == pads_.end()) return;
    const bool wasRead = it == pads_.begin();
    SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
    pads_.erase(it);
    if (!wasRead) return;
    // The pad in the player's hands went: what it held is let go, and the next one plays.
    QueuePadConnected(false);
    if (!pads_.empty()) QueuePadConnected(true);
}

InputSystem::~InputSystem() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad));
    if (padSubsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void InputSystem::QueueMouseMove(Vector2 pos) {
    Event e;
    e.kind = Event::Kind::MouseMove;
    e.pos = pos;
    queue_.push_back(e);
}

void InputSystem::PollPlatform() {
    // Pads are looked for once a window reads its events; each one already plugged in
    // arrives as an added device at the first poll.
    if (!padSubsystem_) {
        padSubsystem_ = true;
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
            Log::Warning(std::string("No game controllers: ") + SDL_GetError());
    }
    const Display& display = world().System<Display>();
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
            case SDL_CONTROLLERDEVICEADDED: OpenPad(ev.cdevice.which); break;
            case SDL_CONTROLLERDEVICEREMOVED: ClosePad(ev.cdevice.which); break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                if (!pads_.empty() && ev.cbutton.which == pads_.front().first)
                    if (const int b = PadButtonFromSdl(ev.cbutton.button); b >= 0)
                        QueuePadButton(static_cast<PadButton>(b), ev.type == SDL_CONTROLLERBUTTONDOWN);
                break;
            case SDL_CONTROLLERAXISMOTION:
                if (!pads_.empty() && ev.caxis.which == pads_.front().first)
                    if (const int a = PadAxisFromSdl(ev.caxis.axis); a >= 0)
                        QueuePadAxis(static_cast<PadAxis>(a), static_cast<float>(ev.caxis.value) / 32767.0f);
                break;
            case SDL_QUIT: quitRequested_ = true; break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (!ev.key.repeat) QueueKey(FromSdl(ev.key.keysym), ev.type == SDL_KEYDOWN);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (ev.button.which == SDL_TOUCH_MOUSEID) break;  // real touches come as fingers
                const int b = ev.button.button == SDL_BUTTON_LEFT ? 0 : ev.button.button == SDL_BUTTON_RIGHT ? 1
                              : ev.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
                const Vector2 p = display.FromDrawable(
                    WindowToDrawable(ev.button.windowID, static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)));
                if (b >= 0) QueueMouseButton(b, ev.type == SDL_MOUSEBUTTONDOWN, p);
                break;
            }
            case SDL_MOUSEMOTION: {
                if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
                const Vector2 p = display.FromDrawable(
                    WindowToDrawable(ev.motion.windowID, static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)));
                if (ev.motion.state & SDL_BUTTON_LMASK) QueuePointer(0, TouchPhase::Moved, p);
                else QueueMouseMove(p);
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                const Vector2 p = display.FromDrawable(FingerToDrawable(ev.tfinger.windowID, ev.tfinger.x, ev.tfinger.y));
                const long long sdlId = static_cast<long long>(ev.tfinger.fingerId);
                auto it = fingerIds_.find(sdlId);
                if (ev.type == SDL_FINGERDOWN) {
                    // The lowest free finger id, as phones number their touches.
                    int id = 0;
                    auto used = [&](int k) {
                        for (auto& [s, mine] : fingerIds_) if (mine == k) return true;
                        return false;
                    };
                    while (used(id) || (id == 0 && mouseHeld_[0])) ++id;
                    fingerIds_[sdlId] = id;
                    QueuePointer(id, TouchPhase::Began, p);
                } else if (it != fingerIds_.end()) {
                    QueuePointer(it->second, ev.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved, p);
                    if (ev.type == SDL_FINGERUP) fingerIds_.erase(it);
                }
                break;
            }
            case SDL_WINDOWEVENT:
                // Minimised counts as lost: some window managers minimise without taking the focus.
                if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST || ev.window.event == SDL_WINDOWEVENT_MINIMIZED)
                    QueueFocus(false);
                else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                    QueueFocus(true);
                break;
            // A phone sends the app to the background and brings it back.
            case SDL_APP_WILLENTERBACKGROUND: QueueFocus(false); break;
            case SDL_APP_DIDENTERFOREGROUND: QueueFocus(true); break;
            default: break;
        }
    }
}

Touch* InputSystem::FindTouch(int id) {
    for (Touch& t : touches_)
        if (t.fingerId == id) return &t;
    return nullptr;
}

bool InputSystem::ApplyButton(int button, bool down) {
    const auto b = static_cast<size_t>(button);
    return ApplyPress(down, mouseHeld_[b], mouseDown_[b], mouseUp_[b]);
}

bool InputSystem::ApplyFocus(bool focused) {
    if (focused == focused_) return true;
    if (focusLost_ || focusGained_) return false;
    // A touch that began this frame is seen down before the loss ends it.
    if (!focused && !beganThisFrame_.empty()) return false;
    focused_ = focused;
    (focused ? focusGained_ : focusLost_) = true;
    if (focused) return true;
    // Every finger on the screen ends as cancelled: whatever it held is let go, and the ups
    // the system may still send for it find nothing to end.
    for (Touch& t : touches_) {
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
        if (t.fingerId == 0) {
            mouseHeld_[0] = false;
            mouseUp_[0] = true;
        }
        t.phase = TouchPhase::Canceled;
        endedThisFrame_.push_back(t.fingerId);
    }
    fingerIds_.clear();
    return true;
}

bool InputSystem::ApplyPad(const Event& e) {
    if (e.kind == Event::Kind::PadConnect) {
        if (e.down == padConnected_) return true;
        // A pad that connects and goes within one frame is seen for a frame.
        if (!e.down) {
            for (size_t b = 0; b < padHeld_.size(); ++b)
                if (padDown_[b]) return false;
            for (size_t b = 0; b < padHeld_.size(); ++b)
                if (padHeld_[b]) padHeld_[b] = false, padUp_[b] = true;
            padAxes_.fill(0);
        }
        padConnected_ = e.down;
        return true;
    }
    if (!padConnected_) return true;
    if (e.kind == Event::Kind::PadAxis) {
        padAxes_[static_cast<size_t>(e.id)] = e.pos.x;
        return true;
    }
    const auto b = static_cast<size_t>(e.id);
    return ApplyPress(e.down, padHeld_[b], padDown_[b], padUp_[b]);
}

bool InputSystem::Apply(const Event& e) {
    switch (e.kind) {
        case Event::Kind::PadConnect:
        case Event::Kind::PadButton:
        case Event::Kind::PadAxis: return ApplyPad(e);
        case Event::Kind::Focus: return ApplyFocus(e.down);
        case Event::Kind::Key: {
            const size_t k = Index(e.key);
            return ApplyPress(e.down, keyHeld_[k], keyDown_[k], keyUp_[k]);
        }
        case Event::Kind::MouseButton:
            if (!ApplyButton(e.id, e.down)) return false;
            mousePosition_ = e.pos;
            return true;
        case Event::Kind::MouseMove: mousePosition_ = e.pos; return true;
        case Event::Kind::Pointer: break;
    }
    Touch* t = FindTouch(e.id);
    const bool live = t && t->phase != TouchPhase::Ended && t->phase != TouchPhase::Canceled;
    switch (e.phase) {
        case TouchPhase::Began:
            if (live) {
                // A second down without an up: it is still the same finger, moving.
                if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
                t->position = e.pos;
                break;
            }
            if (t) return false;  // it ended this frame; the new touch starts next frame
            if (e.id == 0 && !ApplyButton(0, true)) return false;
            touches_.push_back({e.id, e.pos, {0, 0}, TouchPhase::Began});
            beganThisFrame_.push_back(e.id);
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            if (!live) {
                if (e.id == 0) mousePosition_ = e.pos;
                return true;
            }
            if (t->phase != TouchPhase::Began && (t->position.x != e.pos.x || t->position.y != e.pos.y))
                t->phase = TouchPhase::Moved;
            t->position = e.pos;
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            if (!live) return true;
            if (Contains(beganThisFrame_, e.id)) return false;
            if (e.id == 0 && !ApplyButton(0, false)) return false;
            t->phase = e.phase;
            t->position = e.pos;
            endedThisFrame_.push_back(e.id);
            break;
    }
    if (e.id == 0) mousePosition_ = e.pos;
    return true;
}

void InputSystem::Record(const Event& e, long long frame) {
    ScriptedEvent s;
    s.frame = frame;
    if (e.kind == Event::Kind::Key) {
        s.kind = ScriptedEvent::Kind::Key;
        s.key = e.key;
        s.down = e.down;
    } else if (e.kind == Event::Kind::Focus) {
        s.kind = ScriptedEvent::Kind::Focus;
        s.down = e.down;
    } else if (e.kind == Event::Kind::PadConnect) {
        s.kind = ScriptedEvent::Kind::PadConnect;
        s.down = e.down;
    } else if (e.kind == Event::Kind::PadButton) {
        s.kind = ScriptedEvent::Kind::PadButton;
        s.padButton = static_cast<PadButton>(e.id);
        s.down = e.down;
    } else if (e.kind == Event::Kind::PadAxis) {
        s.kind = ScriptedEvent::Kind::PadAxis;
        s.padAxis = static_cast<PadAxis>(e.id);
        s.value = e.pos.x;
    } else if (e.kind == Event::Kind::Pointer) {
        s.finger = e.id;
        s.phase = e.phase;
        s.x = e.pos.x;
        s.y = e.pos.y;
    } else {
        return;  // the script has no words for hover and the other buttons
    }
    recorder_(s);
}

void InputSystem::Input() {
    if (pollPlatform_) PollPlatform();

    // Scripted events of this frame (frames count from 0: the frame count before this frame begins).
    const long long frame = world().time().frameCount;
    if (nextScripted_ < script_.events().size()) {
        const Display& display = world().System<Display>();
        const int W = display.width(), H = display.height();
        while (nextScripted_ < script_.events().size() && script_.events()[nextScripted_].frame <= frame) {
            const ScriptedEvent& s = script_.events()[nextScripted_++];
            if (s.kind == ScriptedEvent::Kind::Key) {
                QueueKey(s.key, s.down);
            } else if (s.kind == ScriptedEvent::Kind::Focus) {
                QueueFocus(s.down);
            } else if (s.kind == ScriptedEvent::Kind::PadConnect) {
                QueuePadConnected(s.down);
            } else if (s.kind == ScriptedEvent::Kind::PadButton) {
                QueuePadButton(s.padButton, s.down);
            } else if (s.kind == ScriptedEvent::Kind::PadAxis) {
                QueuePadAxis(s.padAxis, s.value);
            } else if (s.target.empty()) {
                QueuePointer(s.finger, s.phase, s.Position(W, H));
            } else if (Vector2 p; locator_ && locator_(s.target, p)) {
                QueuePointer(s.finger, s.phase, p);
            } else {
                // The layout the script was written for has changed: say where, and stop trusting it.
                Log::Error(script_.source() + ":" + std::to_string(s.line) + ": \"@" + s.target +
                           "\" names no active UI object at frame " + std::to_string(frame));
                scriptFailed_ = true;
            }
        }
    }

    // Last frame's ended touches are gone; the rest start out stationary.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    std::vector<Vector2>& before = scratchPositions_;
    before.clear();
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        before.push_back(t.position);
    }
    const size_t carried = touches_.size();
    beganThisFrame_.clear();
    endedThisFrame_.clear();
    mouseDown_.fill(false);
    mouseUp_.fill(false);
    keyDown_.fill(false);
    keyUp_.fill(false);
    focusLost_ = focusGained_ = false;
    padDown_.fill(false);
    padUp_.fill(false);

    // Once an event of a finger, key or button waits for the next frame, so do the ones after
    // it on the same channel; other channels go on.
    std::vector<Event>& later = scratchLater_;
    std::vector<int>& waiting = scratchWaiting_;
    later.clear();
    waiting.clear();
    for (const Event& e : queue_) {
        const int channel = e.kind == Event::Kind::Pointer       ? e.id
                            : e.kind == Event::Kind::Key         ? 1000 + static_cast<int>(e.key)
                            : e.kind == Event::Kind::MouseButton ? 2000 + e.id
                            : e.kind == Event::Kind::Focus       ? 3000
                            : e.kind == Event::Kind::PadButton   ? 4000 + e.id
                            : e.kind == Event::Kind::PadConnect  ? 5000
                                                                 : -1;
        if (channel >= 0 && Contains(waiting, channel)) {
            later.push_back(e);
        } else if (!Apply(e)) {
            waiting.push_back(channel);
            later.push_back(e);
        } else if (recorder_) {
            Record(e, frame);
        }
    }
    queue_.swap(later);  // both keep their storage for the next frame

    for (size_t i = 0; i < touches_.size(); ++i) {
        Touch& t = touches_[i];
        t.deltaPosition = i < carried ? t.position - before[i] : Vector2{0, 0};
    }
    InsertionSort(touches_.begin(), touches_.end(), [](const Touch& a, const Touch& b) { return a.fingerId < b.fingerId; });
}

}  // namespace engine
