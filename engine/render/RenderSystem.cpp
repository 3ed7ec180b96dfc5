#include "engine/render/RenderSystem.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/InsertionSort.h"
#include "engine/core/World.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/Gizmos.h"
#include "engine/render/Overlay.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlDraw2D.h"
#include "engine/render/SortingGroup.h"
#include "engine/scene/Asset.h"

namespace engine {

// Gives Background index 0, Default 1 and Foreground 2, so a renderer with an unknown layer name
// draws between the other two.
RenderSystem::RenderSystem(World& world) : Subsystem(world), display_(world.System<Display>()) {
    SetSortingLayers({"Background", "Default", "Foreground"});
}

RenderSystem::~RenderSystem() {
    target_.reset();  // its textures belong to the window's renderer
    for (const Shot& s : pendingShots_)
        Log::Warning("Screenshot " + s.path + " was not taken: the run ended before frame " +
                     std::to_string(s.frame < 0 ? framesRendered_ : s.frame));
}

// ---- the target ----------------------------------------------------------------------

SdlDraw2D& RenderSystem::target() {
    // Made on demand, so a run that installs its window first never creates an offscreen target.
    // Later calls return the same object until UseWindow drops it.
    if (!target_) {
        std::string error;
        target_ = SdlDraw2D::CreateOffscreen(display_.offscreenWidth(), display_.offscreenHeight(), error);
        if (!target_) {
            Log::Error("No offscreen drawing target (" + error + "); drawing into a 1x1 target instead");
            target_ = SdlDraw2D::CreateOffscreen(1, 1, error);
        }
    }
    return *target_;
}

void RenderSystem::SetScreenSize(int width, int height) {
    // The display holds the size, so when no target exists yet there is nothing to resize:
    // target() reads the new size when it makes one.
    if (!display_.SetOffscreenSize(width, height)) return;
    if (target_ && !windowed_) {
        std::string error;
        if (!target_->ResizeOffscreen(width, height, error)) Log::Error("Screen size not changed: " + error);
    }
}

void RenderSystem::UseWindow(std::unique_ptr<Window> window) {
    // The old target goes before the old window is released, because its textures belong to that
    // window's renderer. With a null window the target stays empty, and the next target() call
    // makes an offscreen one.
    target_.reset();
    window_ = std::move(window);
    windowed_ = window_ != nullptr;
    display_.ShowWindow(window_);
    if (window_) target_ = SdlDraw2D::ForRenderer(window_->renderer());
}

void RenderSystem::FrameEnd() {
    if (!window_) return;
    // Both settings are read again at each frame end, so a change to them applies from the current
    // frame on.
    window_->ApplyVSync(world().time().vSyncCount);
    window_->Pace(world().time().targetFrameRate);
}

// ---- passes ----------------------------------------------------------------------------

int RenderSystem::AddOverlayPass(int order, ScreenPass pass) {
    // Exactly one of a pass's two functions is set, and that decides whether DrawCamera or Render
    // picks it up. Both kinds draw handles from one counter, so RemovePass needs no kind.
    passes_.push_back({nextPassHandle_, order, std::move(pass), nullptr});
    return nextPassHandle_++;
}

int RenderSystem::AddCameraPass(int order, CameraPass pass) {
    passes_.push_back({nextPassHandle_, order, nullptr, std::move(pass)});
    return nextPassHandle_++;
}

void RenderSystem::RemovePass(int handle) {
    std::erase_if(passes_, [handle](const Pass& p) { return p.handle == handle; });
}

// ---- sorting layers --------------------------------------------------------------------

void RenderSystem::SetSortingLayers(std::vector<std::string> names) {
    // Default must exist, since SortingLayerIndex falls back to it with at(), which throws on a
    // missing key. For example, {"Units", "Effects"} becomes {"Default", "Units", "Effects"}.
    if (std::find(names.begin(), names.end(), "Default") == names.end()) names.insert(names.begin(), "Default");
    sortingLayers_ = std::move(names);
    sortingIndex_.clear();
    // emplace keeps the first entry, so a name listed twice sorts at its earlier place.
    for (size_t i = 0; i < sortingLayers_.size(); ++i) sortingIndex_.emplace(sortingLayers_[i], static_cast<int>(i));
}

int RenderSystem::SortingLayerIndex(std::string_view name) {
    const std::string key(name);
    if (auto it = sortingIndex_.find(key); it != sortingIndex_.end()) return it->second;
    if (!warnedLayers_[key]) {
        warnedLayers_[key] = true;
        Log::Warning("Unknown sorting layer \"" + key + "\": drawn as \"Default\"");
    }
    return sortingIndex_.at("Default");
}

// ---- registries ------------------------------------------------------------------------

void RenderSystem::AddCamera(Camera* c) { cameras_.push_back(c); }
void RenderSystem::RemoveCamera(Camera* c) { std::erase(cameras_, c); }

uint64_t RenderSystem::AddRenderer(Renderer* r) {
    // A template's renderers never draw (a template is never active), so they stay off the
    // list every frame walks: a scene that holds many templates costs nothing per frame.
    if (!r->object().IsTemplate()) {
        r->renderSlot_ = renderers_.size();
        renderers_.push_back(r);
        if (r->HasBeforeRender()) beforeRenderers_.push_back(r);
    }
    // Templates get a number too, though they are not listed and their renderSlot_ stays 0.
    return nextRendererSequence_++;
}

uint64_t RenderSystem::AddSortingGroup(SortingGroup* g) {
    if (!g->object().IsTemplate()) sortingGroups_.push_back(g);
    return nextRendererSequence_++;
}

void RenderSystem::RemoveSortingGroup(SortingGroup* g) { std::erase(sortingGroups_, g); }

void RenderSystem::RemoveRenderer(Renderer* r) {
    // Trails are few: their list closes up at once.
    std::erase(beforeRenderers_, r);
    // Tearing down a level removes thousands of renderers: each one only empties its place.
    const size_t slot = r->renderSlot_;
    // A template's renderer was never listed, and its slot 0 may hold another renderer. Comparing
    // the pointer keeps that one from being emptied by mistake.
    if (slot >= renderers_.size() || renderers_[slot] != r) return;
    renderers_[slot] = nullptr;
    ++emptyRendererSlots_;
    // With 100 places, the 51st removal closes the list up (102 > 100). During a render step this
    // waits for Walk's destructor.
    if (emptyRendererSlots_ * 2 > renderers_.size() && walkingRenderers_ == 0) CloseUpRenderers();
}

void RenderSystem::CloseUpRenderers() {
    // The ones left keep their creation order; each learns its new place.
    size_t to = 0;
    // Compacts in place: the write position never passes the read position, so no unread entry is
    // overwritten. [A, null, C] becomes [A, C], with C's slot changed from 2 to 1.
    for (Renderer* r : renderers_) {
        if (!r) continue;
        r->renderSlot_ = to;
        renderers_[to++] = r;
    }
    renderers_.resize(to);
    emptyRendererSlots_ = 0;
}

std::vector<Camera*> RenderSystem::ActiveCameras() const {
    std::vector<Camera*> out;
    CollectActiveCameras(out);
    return out;
}

void RenderSystem::CollectActiveCameras(std::vector<Camera*>& out) const {
    out.clear();
    for (Camera* c : cameras_)
        if (c->IsActiveAndEnabled()) out.push_back(c);
    // Lower depth comes first, so a camera with higher depth paints over the earlier ones.
    InsertionSort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
}

// ---- the render step -------------------------------------------------------------------

bool RenderSystem::DrawsBefore(const SortEntry& a, const SortEntry& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    if (a.height != b.height) return a.height > b.height;  // farther up the picture first
    if (a.z != b.z) return a.z > b.z;                      // farther first
    if (a.sequence != b.sequence) return a.sequence < b.sequence;
    if (a.memberOrder != b.memberOrder) return a.memberOrder < b.memberOrder;
    if (a.memberZ != b.memberZ) return a.memberZ > b.memberZ;
    return a.memberSequence < b.memberSequence;
}

void RenderSystem::CallBeforeCull(Camera& cam) {
    // Behaviours on the camera may move it or change what is shown, just before it looks.
    const auto& comps = cam.object().components();
    for (size_t i = 0; i < comps.size(); ++i)
        if (auto* b = ComponentCast<Behaviour>(comps[i].get()); b && b->IsActiveAndEnabled()) b->OnBeforeCull(cam);
}

bool RenderSystem::ShotDue(long long frameIndex) const {
    // Overdue shots count as well: one scheduled for frame 5 is still due at frame 7.
    for (const Shot& s : pendingShots_)
        if (s.frame <= frameIndex) return true;  // -1 (the next frame) included
    return false;
}

void RenderSystem::ClearBars(SdlDraw2D& d, const Rect& viewport, Color color) {
    const float W = static_cast<float>(d.Width()), H = static_cast<float>(d.Height());
    // Clamping keeps the bars on the screen. On a 1000x500 target with a full-height viewport from
    // x 250 to 750, the left bar spans 0 to 250 and the right 750 to 1000, while the upper and
    // lower ones have no height and are skipped.
    const Rect v = Rect::MinMaxRect(std::clamp(viewport.xMin(), 0.0f, W), std::clamp(viewport.yMin(), 0.0f, H),
                                    std::clamp(viewport.xMax(), 0.0f, W), std::clamp(viewport.yMax(), 0.0f, H));
    const Rect bars[4] = {
        Rect::MinMaxRect(0, 0, W, v.yMin()),         // above
        Rect::MinMaxRect(0, v.yMax(), W, H),         // below
        Rect::MinMaxRect(0, v.yMin(), v.xMin(), v.yMax()),  // left
        Rect::MinMaxRect(v.xMax(), v.yMin(), W, v.yMax()),  // right
    };
    for (const Rect& bar : bars) {
        // Thinner than half a pixel rounds to nothing; an empty clip would clear the whole screen.
        if (bar.width < 0.5f || bar.height < 0.5f) continue;
        d.SetClip(bar);
        d.Clear(color);
    }
    d.SetClip({});
}

void RenderSystem::DrawCamera(Camera& cam, bool first) {
    CallBeforeCull(cam);
    if (!cam.IsActiveAndEnabled()) return;

    if (!cam.orthographic && warnedPerspective_.insert(cam.Id()).second)
        Log::Warning("Perspective cameras are not drawn as such: this camera renders orthographically", &cam);
    SdlDraw2D& d = target();
    const CameraView view = cam.View(d.Width(), d.Height());
    // The screen outside the first camera's viewport (the bars of a narrowed picture) would
    // keep whatever an earlier frame left there: it takes that camera's background.
    if (first) ClearBars(d, view.pixelRect, cam.backgroundColor.WithAlpha(1.0f));
    if (view.pixelRect.width <= 0 || view.pixelRect.height <= 0) return;
    d.SetClip(view.pixelRect);
    if (cam.clearFlags == CameraClearFlags::SolidColor) d.Clear(cam.backgroundColor.WithAlpha(1.0f));

    // The groups that draw now, by their object, so each renderer finds its own by walking up.
    // (A list sorted by object, kept from draw to draw, so a frame takes no heap for it.)
    frameGroups_.clear();
    for (SortingGroup* g : sortingGroups_)
        if (g->IsActiveAndEnabled()) frameGroups_.emplace_back(&g->object(), g);
    const std::less<const SceneObject*> before;
    std::sort(frameGroups_.begin(), frameGroups_.end(),
              [&before](const auto& a, const auto& b) { return before(a.first, b.first); });
    const auto groupOn = [this, &before](const SceneObject* o) -> SortingGroup* {
        const auto it = std::lower_bound(frameGroups_.begin(), frameGroups_.end(), o,
                                         [&before](const auto& entry, const SceneObject* key) { return before(entry.first, key); });
        return it != frameGroups_.end() && it->first == o ? it->second : nullptr;
    };
    const Vector3 up = cam.depthSort ? cam.transform().up() : Vector3::zero();
    const auto heightOf = [&up](const Vector3& p) { return p.x * up.x + p.y * up.y; };

    std::vector<SortEntry>& entries = frameEntries_;
    entries.clear();
    const uint32_t mask = static_cast<uint32_t>(cam.cullingMask);
    for (Renderer* r : renderers_) {
        if (!r || !r->IsActiveAndEnabled()) continue;
        if (!(mask & (1u << (static_cast<unsigned>(r->object().layer()) & 31u)))) continue;
        const int layer = SortingLayerIndex(r->sortingLayerName);
        // The outermost group above it in its own sorting layer takes it in.
        SortingGroup* group = nullptr;
        if (!frameGroups_.empty()) {
            for (const Transform* t = &r->transform(); t; t = t->parent()) {
                SortingGroup* g = groupOn(&t->object());
                if (g && SortingLayerIndex(g->sortingLayerName) == layer) group = g;
            }
        }
        const Vector3 at = r->transform().position();
        if (group) {
            const Vector3 base = group->transform().position();
            entries.push_back({layer, group->sortingOrder, heightOf(base), base.z, group->sequence(), r->sortingOrder,
                               at.z, r->sequence(), r});
        } else {
            entries.push_back({layer, r->sortingOrder, heightOf(at), at.z, r->sequence(), 0, 0, 0, r});
        }
    }
    std::sort(entries.begin(), entries.end(), DrawsBefore);
    for (const SortEntry& e : entries) e.renderer->Draw(d, view);

    // Passes are not added or removed during the render step, so the list may point into them.
    SortedPasses(true);
    for (const Pass* p : framePasses_) p->camera(d, cam);
    d.Flush();
}

void RenderSystem::SortedPasses(bool camera) {
    framePasses_.clear();
    for (const Pass& p : passes_)
        if (camera ? static_cast<bool>(p.camera) : static_cast<bool>(p.screen)) framePasses_.push_back(&p);
    InsertionSort(framePasses_.begin(), framePasses_.end(), [](const Pass* a, const Pass* b) { return a->order < b->order; });
}

void RenderSystem::CollectBehaviours() {
    // Every behaviour on an active object, in hierarchy order, as FindObjectsByType finds
    // them, into a list kept from frame to frame.
    std::vector<Behaviour*>& out = frameBehaviours_;
    out.clear();
    const auto walk = [&out](const auto& self, const SceneObject& o) -> void {
        if (!o.activeInHierarchy()) return;
        for (const auto& c : o.components())
            if (auto* b = ComponentCast<Behaviour>(c.get())) out.push_back(b);
        for (const Transform* child : o.transform().children()) self(self, child->object());
    };
    for (const SceneObject* root : world().roots()) walk(walk, *root);
}

void RenderSystem::DrawGizmos(SdlDraw2D& d, const std::vector<Camera*>& cams) {
    // The picture the player sees is the main camera's; without one, the first drawn.
    Camera* cam = Camera::main();
    if (!cam && !cams.empty()) cam = cams.front();
    if (!cam || !cam->IsActiveAndEnabled()) return;
    const CameraView view = cam->View(d.Width(), d.Height());
    if (view.pixelRect.width <= 0 || view.pixelRect.height <= 0) return;
    d.SetClip(view.pixelRect);
    // Two pixels on the 960-pixel window, wider on taller screens, so lines read at any size.
    Gizmos gizmos(d, view, std::max(2.0f, static_cast<float>(d.Height()) / 480.0f));
    CollectBehaviours();
    for (Behaviour* b : frameBehaviours_) {
        if (!b->enabled()) continue;
        gizmos.color = Color::white();
        gizmos.ResetMatrix();
        b->OnDrawGizmos(gizmos);
    }
    d.Flush();
    d.SetClip({});
}

void RenderSystem::Render() {
    // Renderers that leave while the step walks the list (OnBeforeCull, a pass) leave their
    // places empty until it is done, so the walk's indices hold.
    struct Walk {
        RenderSystem& rs;
        explicit Walk(RenderSystem& s) : rs(s) { ++rs.walkingRenderers_; }
        ~Walk() {
            if (--rs.walkingRenderers_ == 0 && rs.emptyRendererSlots_ * 2 > rs.renderers_.size()) rs.CloseUpRenderers();
        }
    } walk(*this);
    const long long frameIndex = world().time().frameCount - 1;
    if (drawMode_ == DrawMode::WhenCaptured && !window_ && !ShotDue(frameIndex)) {
        for (size_t i = 0; i < beforeRenderers_.size(); ++i)
            if (beforeRenderers_[i]->IsActiveAndEnabled()) beforeRenderers_[i]->BeforeRender();
        CollectActiveCameras(frameCameras_);
        for (Camera* cam : frameCameras_) CallBeforeCull(*cam);
        lastFrameDrawn_ = false;
        return;
    }
    SdlDraw2D& d = target();
    if (window_) {
        const PixelBox box = window_->Picture();
        d.SetPicture({box.x, box.y, box.width, box.height});
    }
    d.BeginFrame();
    d.SetClip({});
    CollectActiveCameras(frameCameras_);
    const std::vector<Camera*>& cams = frameCameras_;
    // No camera: the screen shows black, not last frame's leftovers.
    if (cams.empty()) d.Clear(Color::black());

    for (size_t i = 0; i < beforeRenderers_.size(); ++i)
        if (beforeRenderers_[i]->IsActiveAndEnabled()) beforeRenderers_[i]->BeforeRender();

    for (size_t i = 0; i < cams.size(); ++i) DrawCamera(*cams[i], i == 0);
    d.SetClip({});

    SortedPasses(false);
    for (const Pass* p : framePasses_) {
        p->screen(d);
        d.SetClip({});
    }

    if (gizmos_) DrawGizmos(d, cams);
    // The overlay's labels take the target's default face.
    CollectBehaviours();
    for (Behaviour* b : frameBehaviours_) {
        if (!b->enabled() || ComponentCast<Renderer>(b) || ComponentCast<Camera>(b)) continue;
        Overlay overlay(d, nullptr);
        b->OnOverlay(overlay);
    }
    d.Flush();
    ++framesRendered_;
    lastFrameDrawn_ = true;
    TakeDueScreenshots(frameIndex);
    if (window_) window_->Present();
    // What the scene loaded but has not shown yet is made ready while the game plays on.
    warmer_.Look(world().System<AssetStore>());
}

// ---- screenshots -------------------------------------------------------------------------

bool RenderSystem::WriteShot(SdlDraw2D& d, const std::string& path, float scale, std::string& error) {
    if (!(scale > 0) || scale > 8) {
        error = "scale " + std::to_string(scale) + " is outside (0, 8]";
        return false;
    }
    SDL_Surface* s = d.ReadPixels(scale);
    if (!s) {
        error = std::string("could not read the screen: ") + SDL_GetError();
        return false;
    }
    // The picture is made in memory and then replaces the file whole, like a save: a full
    // disk, a folder that is not there (it is not made) or a device at the path is a failure
    // with its reason, and a link at the path is replaced, never written through.
    std::string png;
    SDL_RWops* out = SDL_AllocRW();
    if (!out) {
        SDL_FreeSurface(s);
        error = std::string("could not make the PNG: ") + SDL_GetError();
        return false;
    }
    out->type = SDL_RWOPS_UNKNOWN;
    out->hidden.unknown.data1 = &png;
    out->size = [](SDL_RWops*) -> Sint64 { return -1; };
    out->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
    out->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    out->write = [](SDL_RWops* rw, const void* data, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(rw->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
        return count;
    };
    out->close = [](SDL_RWops* rw) -> int {
        SDL_FreeRW(rw);
        return 0;
    };
    const int rc = IMG_SavePNG_RW(s, out, 1);
    SDL_FreeSurface(s);
    if (rc != 0) {
        error = std::string("could not make the PNG: ") + IMG_GetError();
        return false;
    }
    std::string why;
    if (!WriteFileAtomic(path, png, &why)) {
        error = "could not write the PNG: " + why;
        return false;
    }
    return true;
}

bool RenderSystem::CaptureScreenshot(const std::string& path, float scale, std::string* error, ShotDone done) {
    const FrameStep step = world().CurrentStep();
    const bool frameFinished = step == FrameStep::None || step > FrameStep::Render;
    if (!windowed_ && target_ && lastFrameDrawn_ && frameFinished) {
        std::string why;
        if (WriteShot(*target_, path, scale, why)) {
            Log::Info("Screenshot written to " + path);
            if (done) done(true, {});
            return true;
        }
        Log::Error("Screenshot " + path + " failed: " + why);
        if (error) *error = why;
        if (done) done(false, why);
        return false;
    }
    pendingShots_.push_back({-1, path, scale, std::move(done)});
    return true;
}

void RenderSystem::ScheduleScreenshot(long long frameIndex, std::string path, float scale) {
    // Negative indices become 0, because -1 is reserved for the next render. A frame already past
    // is taken at the next render step, with the late warning.
    pendingShots_.push_back({std::max(0LL, frameIndex), std::move(path), scale, {}});
}

void RenderSystem::TakeDueScreenshots(long long frameIndex) {
    // The due ones leave the list before any is written: a listener told of one may ask
    // for another, which belongs to a later frame.
    std::vector<Shot> due;
    for (auto it = pendingShots_.begin(); it != pendingShots_.end();) {
        if (it->frame >= 0 && it->frame > frameIndex) {
            ++it;
            continue;
        }
        due.push_back(std::move(*it));
        it = pendingShots_.erase(it);
    }
    for (Shot& shot : due) {
        if (shot.frame >= 0 && shot.frame < frameIndex)
            Log::Warning("Screenshot " + shot.path + " for frame " + std::to_string(shot.frame) +
                         " is late: taken at frame " + std::to_string(frameIndex));
        std::string why;
        const bool ok = WriteShot(target(), shot.path, shot.scale, why);
        if (ok) {
            Log::Info("Screenshot written to " + shot.path);
        } else {
            Log::Error("Screenshot " + shot.path + " failed: " + why);
            if (shot.frame >= 0) ++failedScheduledShots_;
        }
        if (shot.done) shot.done(ok, why);
    }
}

}  // namespace engine
