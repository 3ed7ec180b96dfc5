/*
 * Gates shooting by switching one scene object's active state, with no state of its own.
 */
#include "Flow/FireInputBlocker.h"

using namespace engine;

ENGINE_REGISTER(FireInputBlocker);

void FireInputBlocker::Describe(Reflect<FireInputBlocker>& r) {
    r.Field("sliderTouchRoot", &FireInputBlocker::sliderTouchRoot);
    r.Method("SetFireInput", &FireInputBlocker::SetFireInput);
}

// Calls are not counted: a single enable undoes any number of earlier disables.
void FireInputBlocker::SetFireInput(bool enable) {
    if (sliderTouchRoot) sliderTouchRoot->SetActive(enable);
}
