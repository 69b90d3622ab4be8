#pragma once

// Typed descriptors of named functions and messages. On the wire a call is still a system name, a
// function name and a content array, as every peer speaks it; the descriptor adds the types that
// stand at each position, so a caller or handler with a wrong type or count does not compile.
// Declared once, in the owner's names header; called through runtime/WireCalls.h.

/// A named function of a system: its result type R (void for none) and its argument types.
template <class R, class... Args>
struct NamedFunction {
  const char* system;
  const char* name;
};

/// A named message and the types of its content array (none: the content is empty).
template <class... Args>
struct NamedMessage {
  const char* name;
};
