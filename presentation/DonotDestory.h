#pragma once
#include "engine/core/Component.h"

/// Keeps its object, with its whole tree, across the loading and unloading of other scenes. It must
/// sit on a root object (World::DontDestroyOnLoad).
class DonotDestory : public engine::Component {
 protected:
  void Start() override;
};
