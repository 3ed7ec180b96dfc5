/*
 * Registers the mask behaviour and ensures its object has a RectTransform.
 */
#include "engine/ui/RectMask2D.h"

#include "engine/reflect/Reflect.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_REGISTER(RectMask2D);

void RectMask2D::OnAttached() { RectTransform::Ensure(object()); }

}  // namespace engine
