#include "engine/platform/BrowserStorage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace engine {

void RequestStorageFlush() {
#ifdef __EMSCRIPTEN__
    // The page's copy runs after this frame's script returns: a save and the move of its
    // temporary file over the old one are done by then, so only whole files are copied.
    EM_ASM({
        if (Module.peekshotFlushStorage) Module.peekshotFlushStorage();
    });
#endif
}

}  // namespace engine
