/*
 * Registers the recording HUD from a single source file, however many include the header.
 */
#include "gunman_fixture.h"

ENGINE_REGISTER(RecordingHUD);
