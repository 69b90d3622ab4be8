#pragma once
#include "engine/core/Component.h"

namespace engine {

/// Where the player's ears are (put it on the camera): 3D sources are attenuated by their distance
/// to it and panned by their side of it. The last one enabled is current.
class AudioListener : public Component {
 public:
  /// The current listener, or null (3D sources then sound as 2D).
  static AudioListener* current();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
