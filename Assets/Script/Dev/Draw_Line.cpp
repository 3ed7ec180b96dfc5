/*
 * Draws a coloured line between two world positions whenever gizmos are drawn; with no target set
 * it draws nothing.
 */
#include "Dev/Draw_Line.h"

#include "engine/render/Gizmos.h"

using namespace engine;

void Draw_Line::OnDrawGizmos(Gizmos& gizmos) {
    if (!target) return;
    gizmos.color = lineColor;
    gizmos.DrawLine(transform().position(), target->position());
}

void Draw_Line::Describe(Reflect<Draw_Line>& r) {
    r.Field("target", &Draw_Line::target);
    r.Field("lineColor", &Draw_Line::lineColor);
}

ENGINE_REGISTER(Draw_Line);
