/*
 * Builds one error line from the context's current position, as in "a.json: Root/Child: Body.mass:
 * message", and collects it without stopping the load.
 */
#include "engine/reflect/Context.h"

namespace engine {

void LoadContext::Error(std::string_view message) {
    std::string e = file.empty() ? std::string("<memory>") : file;
    e += ": ";
    e += objectPath.empty() ? std::string("<root>") : objectPath;
    if (!field.empty()) {
        e += ": ";
        e += field;
    }
    e += ": ";
    e += message;
    errors.push_back(std::move(e));
}

}  // namespace engine
