#pragma once
// TrailRenderer: a ribbon behind a moving object. While emitting it drops a point each
// time the object has moved minVertexDistance; every point lives `time` scaled seconds.
// Width and colour run from the head (startWidth, color) to the tail (endWidth, endColor).
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class TrailRenderer : public Renderer {
    ENGINE_COMPONENT(TrailRenderer, Renderer)
public:
    /// Describes its content fields: time, startWidth, endWidth, color, endColor, minVertexDistance, emitting.
    static void Describe(Reflect<TrailRenderer>& r);

    /// Forgets every point (an object moved by code, a pooled bullet reused).
    void Clear() { points_.clear(); }
    /// Number of points kept now (the ribbon also reaches from the last one to the object).
    int positionCount() const { return static_cast<int>(points_.size()); }
    /// Point `index` (0 the oldest); zero when out of range.
    Vector3 GetPosition(int index) const;

    /// World box around the kept points, grown by half the widest width; the object's
    /// position (zero size) when there are none.
    Bounds bounds() const override;
    /// Render step, before any camera: ages points out and adds one where the object moved far enough.
    void BeforeRender() override;
    bool HasBeforeRender() const override { return true; }
    /// Render step: draws the ribbon (see Renderer).
    void Draw(Draw2D& target, const CameraView& view) override;

    // ---- serialised ----
    float time = 0.5f;               // seconds a point lives
    float startWidth = 0.1f;         // at the head, world units
    float endWidth = 0.0f;           // at the tail
    Color color = Color::white();
    Color endColor = Color(1, 1, 1, 0);
    float minVertexDistance = 0.05f;
    bool emitting = true;

protected:
    /// Sizes the ring of points for `time` (see PointRing).
    void OnAttached() override;
    /// Lets the next render step sample the position again, even within the same frame.
    void OnEnable() override;

private:
    struct Point {
        Vector3 position;
        double born;
    };
    /// Oldest-first points in a ring that keeps its storage, sized for the trail's time when
    /// it is made, so a pooled bullet's trail allocates nothing in play.
    class PointRing {
    public:
        bool empty() const { return count_ == 0; }
        size_t size() const { return count_; }
        void clear() { head_ = count_ = 0; }
        const Point& operator[](size_t i) const { return ring_[(head_ + i) % ring_.size()]; }
        const Point& front() const { return (*this)[0]; }
        const Point& back() const { return (*this)[count_ - 1]; }
        void pop_front() {
            head_ = (head_ + 1) % ring_.size();
            --count_;
        }
        void push_back(const Point& p);
        /// Room for `n` points, the ones held kept in order.
        void Reserve(size_t n);

    private:
        std::vector<Point> ring_;
        size_t head_ = 0;
        size_t count_ = 0;
    };
    PointRing points_;
    int64_t sampledFrame_ = -1;
};

}  // namespace engine
