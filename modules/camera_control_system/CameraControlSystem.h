#pragma once
#include <string>

#include "engine/camera/CameraAim.h"
#include "engine/camera/CameraFollow.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Curve.h"
#include "engine/math/Vector.h"
#include "runtime/APISystem.h"
#include "runtime/ModuleSystem.h"

/// Steers the truck's follow camera during a level: keeps the follow anchor on the truck, frames
/// both the truck and the parking goal, raises the goal on the screen as the truck nears it, and
/// switches the follow damping between the truck's own (while steering) and the module's settings.
class CameraControlSystem : public engine::Component {
 public:
  engine::Handle<engine::VirtualCamera> camera_truck;
  engine::Handle<engine::CameraAim> camera_truck_composer;
  /// The follow stage's damping as the truck template authored it: x, y, z, yaw (seconds).
  engine::Vector4 camera_truck_default_transposer;
  engine::Handle<engine::CameraFollow> camera_truck_transposer;
  engine::Handle<engine::Transform> follow_to;
  engine::Handle<engine::Transform> follow_to_follow;
  engine::Handle<engine::Transform> look_at;
  engine::Handle<engine::Transform> car_point;
  engine::Handle<engine::Transform> target_point;
  /// Framing distance, metres.
  float max_look_distance = 11;
  /// The goal's screen height (fraction from the top) with the truck at the goal, and far from it.
  float min_screen_y = 0.5f;
  float max_screen_y = 0.3f;
  /// Blend from min_screen_y (0) to max_screen_y (1) over the distance / max_look_distance.
  engine::Curve curve_screen_y;
  /// Follow damping while the player is not steering, seconds.
  float damping_x = 0, damping_y = 0, damping_z = 2, damping_yaw = 0;
  bool is_pause = true;
  APIFunctionTable api_functions;

  /// Pauses, reads the seven settings and the curve from the module object's CommonInfo (raising
  /// at the first missing or non-numeric one), fills the function table, registers the dispatcher
  /// under "camera_control_system" and the drag receivers.
  void OnLoaded();
  /// The dispatcher: the named operation's result, null for a name not in the table.
  Variant OnCameraControlSystemAPI(const std::string& function, const ContentArray& param);
  /// Binds to the current truck's rig and points and to the level's goal.
  void BuildCameraControlSystem();
  /// Moves the anchor and the look-at target and sets the goal's screen height for this frame.
  void UpdateCamera();
  /// The truck's own damping applies (a steering drag began).
  void OnStartMotoring();
  /// The configured damping applies (the drag ended).
  void OnStopMotoring();

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
  void Update() override;

 private:
  void ReadSettings();
};

/// The module "camera_control_system": adds the CameraControlSystem to its own object and loads it.
class CameraControlSystemModule : public ModuleItem {
 public:
  void OnLoaded() override;
};
