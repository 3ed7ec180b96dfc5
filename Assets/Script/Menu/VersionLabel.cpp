#include "Menu/VersionLabel.h"

using namespace engine;

ENGINE_REGISTER(VersionLabel);

// Set once, by the build, from the project's version.
const char* VersionLabel::Version() { return PEEKSHOT_VERSION; }

void VersionLabel::Describe(Reflect<VersionLabel>& r) { r.Field("label", &VersionLabel::label); }

void VersionLabel::OnCreate() {
    if (!label) label = GetComponent<Text>();
    if (label) label->text = std::string("v") + Version();
}
