#include "engine/core/Object.h"

namespace engine {

namespace {
int64_t g_nextId = 1;  // ids only grow; the main thread alone creates objects
}

Object::Object() : id_(g_nextId++), token_(new LifeToken{this, 1}) {}

Object::~Object() {
    token_->target = nullptr;
    if (--token_->refs == 0) delete token_;
}

}  // namespace engine
