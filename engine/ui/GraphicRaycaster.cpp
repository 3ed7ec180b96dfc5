/*
 * Registers a marker behaviour with no fields or logic of its own.
 */
#include "engine/ui/GraphicRaycaster.h"

#include "engine/reflect/Reflect.h"

namespace engine {

ENGINE_REGISTER(GraphicRaycaster);

}  // namespace engine
