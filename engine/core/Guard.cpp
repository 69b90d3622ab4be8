/*
 * Turns an error caught by GuardCall into a single log line; a null what stands for something
 * thrown that carries no message.
 */
#include "engine/core/Guard.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

void LogCallbackError(const Component* c, const char* step, const char* what) {
  const std::string place = std::string(step) + " of " + std::string(c->TypeName()) + " on '" + c->game_object()->Path() + "'";
  Log::Error(what ? place + " raised: " + what : place + " raised an unknown error");
}

}  // namespace engine
