#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/math/Curve.h"
#include "modules/truck_control/TruckControlSystem.h"
#include "modules/truck_system/TruckSystem.h"

/// The test course's set-up, on the object that carries the course's TruckBuilder: reads the
/// catalogue, loads the control system, and places the chosen truck under its own object (so at its
/// pose) as the builder's truck, all before the builder builds it. With a truck system it makes the
/// truck current there, and with a show style it activates that style's receiver, as a level does.
class TestCourse : public engine::Component {
 public:
  /// When set (dockrun --truck NAME), the truck every course builds instead of truck_name.
  static std::string truck_override;
  /// When set (dockrun --controls), the controls module every course drives through instead of
  /// controls_module.
  static std::string controls_override;

  /// Catalogue item (type "Truck") to drive.
  std::string truck_name = "truck_van";
  /// Catalogue file to read when the catalogue is still empty.
  std::string catalogue = "catalogue/main.json";
  engine::Handle<TruckControlSystem> control_system;
  /// Catalogue item (type "Module") that drives the truck, such as the on-screen controls
  /// "truck_control_ui"; empty for the course's own key driver.
  std::string controls_module;
  engine::Handle<TruckSystem> truck_system;
  /// The show style (a receiver of the truck's "timeline_group") to play; "" plays none.
  std::string timeline_name;

  /// The module that drives the truck, or empty when the course's key driver does.
  const std::string& driving_module() const { return driving_module_; }
  /// The truck placed on the course, or null before Awake or when the name is not a "Truck" item.
  engine::GameObject* truck() const { return truck_.Get(); }

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
  void Awake() override;

 private:
  engine::Handle<engine::GameObject> truck_;
  std::string driving_module_;
};

/// Drives the course's truck from the "Horizontal" and "Vertical" axes the way the level's controls
/// do: drive and control on at the start, brakes released while a throttle key is held and applied
/// when it is let go, a throttle ramp into "set_motor_steering" every physics step, gear by the sign
/// of "Vertical". It also keeps the truck's camera anchors on the tractor. When the course drives
/// through a controls module, the driver only starts the truck up and keeps the anchors.
class TestCourseDriver : public engine::Component {
 public:
  engine::Handle<TestCourse> course;
  /// Throttle (0..1) over seconds of holding a throttle key; falls back at the same rate when let go.
  engine::Curve torque_accelerating_curve = engine::Curve::Linear(0, 0, 1, 1);
  /// |Vertical| above this counts as a held throttle key.
  float dead_zone = 0.1f;

  /// The throttle ramp's clock, seconds.
  float timer() const { return timer_; }
  /// The gear the driver last asked for (true drive).
  bool is_driving() const { return is_driving_; }

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
  void FixedUpdate() override;
  void Update() override;

 private:
  bool started_ = false;
  bool is_driving_ = true;
  float timer_ = 0;
};
