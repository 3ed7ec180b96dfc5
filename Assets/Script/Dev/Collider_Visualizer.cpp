/*
 * Draws a box collider's offset and size as a wire cube under the object's own transform; creation
 * only warns when the collider is missing.
 */
#include "Dev/Collider_Visualizer.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Gizmos.h"

using namespace engine;

void Collider_Visualizer::OnCreate() {
    if (!GetComponent<BoxCollider2D>())
        Log::Warning("[Collider_Visualizer] No BoxCollider2D on " + object().name() + ": there is no outline to draw",
                     this);
}

void Collider_Visualizer::OnDrawGizmos(Gizmos& gizmos) {
    const BoxCollider2D* box = GetComponent<BoxCollider2D>();
    if (!box) return;
    gizmos.color = gizmoColor;
    // The outline turns and scales with the object, as the collider does.
    gizmos.SetMatrix(transform().position(), transform().rotation(), transform().lossyScale());
    // Offset and size are local to the object, and the matrix set above places them: at scale 2,
    // unrotated, an offset of (1, 0) is drawn 2 units from the object's position.
    gizmos.DrawWireCube({box->offset().x, box->offset().y, 0}, {box->size().x, box->size().y, 0});
    gizmos.ResetMatrix();
}

void Collider_Visualizer::Describe(Reflect<Collider_Visualizer>& r) {
    r.Field("gizmoColor", &Collider_Visualizer::gizmoColor);
}

ENGINE_REGISTER(Collider_Visualizer);
