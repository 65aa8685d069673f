/*
 * Gives each object the next id, from 1 up, and a life token of its own.
 */
#include "engine/core/object.h"

namespace engine {
namespace {
uint64_t gNextId = 1;
}
Object::Object() : id_(gNextId++), life_(std::make_shared<const bool>(true)) {}
}  // namespace engine
