/*
 * Builds drive controllers for a truck's parts and steps them. A build walks the truck's named
 * points, puts a controller on each truck or trailer part, wires its axles and tuning from the
 * "truck_info" text, and appends it to truck_controls. That list is the shared state: the
 * functions registered under "truck_control_system" send motor, steering, gear and brake through
 * it, and FixedUpdate walks it in order, pairing each part with the one behind it. OnLoaded has to
 * run before callers can reach those functions by name.
 */
#include "modules/truck_control/TruckControlSystem.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/assets/AssetStore.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/json/Json.h"
#include "engine/math/Mathf.h"
#include "modules/truck_control/TruckControlNames.h"
#include "runtime/MsgSystem.h"
#include "runtime/WireCalls.h"

namespace {
// Searching backwards from position 0 can match only at the start, so the rest of the string is
// not scanned.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

std::string PathOf(const engine::GameObject* g) { return "'" + g->Path() + "'"; }

// The parent test turns down a match that is not a direct child, so the result hangs straight
// under parent. It throws instead of returning null, which lets callers chain lookups.
engine::Transform* RequireChild(engine::Transform* parent, const std::string& name) {
  engine::Transform* t = parent->Find(name);
  if (!t || t->parent() != parent)
    throw std::runtime_error("truck part " + PathOf(parent->game_object()) + " has no child '" + name + "'");
  return t;
}

// A child without a WheelCollider is refused here, so the wheels stored in an AxleInfo are
// non-null when it is built.
engine::WheelCollider* RequireWheel(engine::Transform* axle, const std::string& name) {
  engine::WheelCollider* w = RequireChild(axle, name)->game_object()->GetComponent<engine::WheelCollider>();
  if (!w) throw std::runtime_error("truck wheel " + PathOf(axle->game_object()) + "/" + name + " has no WheelCollider");
  return w;
}

// The match is exact and case-sensitive. An empty list gives false, so an axle named in no list
// gets neither motor nor steering.
bool Contains(const std::vector<std::string>& list, const std::string& name) {
  for (const std::string& s : list)
    if (s == name) return true;
  return false;
}
}  // namespace

void TruckControlSystem::OnLoaded() {
  using N = TruckControlNames;
  api_functions.Add(N::set_motor_steering, [this](float motor, float steering) {
    ForEachControler([&](TruckControler* c) { c->SetMotorAndSteering(motor, steering); });
  });
  api_functions.Add(N::set_motor, [this](float motor) { ForEachControler([&](TruckControler* c) { c->SetMotor(motor); }); });
  api_functions.Add(N::set_steering, [this](float steering) {
    ForEachControler([&](TruckControler* c) { c->SetSteering(steering); });
  });
  api_functions.Add(N::build_truck_from_gameobject, [this](engine::GameObject* truck) { return BuildTruckFromGameObject(truck); });
  // This only stores the flag and returns it. FixedUpdate reads it: while false, the input axes
  // overwrite motor and steering on each physics step; while true, values set through the
  // functions above stay in force.
  api_functions.Add(N::set_pause_control, [this](bool pause) { return is_pause_control = pause; });
  api_functions.Add(N::set_drive, [this](bool drive) {
    is_drive = drive;
    Send(N::PlayerLineGear, is_drive);
    ForEachControler([&](TruckControler* c) { c->SetDrive(is_drive); });
    return is_drive;
  });
  api_functions.Add(N::get_drive, [this] { return is_drive; });
  api_functions.Add(N::set_brake, [this](bool brake) { ForEachControler([&](TruckControler* c) { c->SetBrake(brake); }); });
  // Drops the entries without destroying the controllers on the parts. Building appends, so unless
  // the list is cleared first, a second truck's parts follow the first one's and FixedUpdate may
  // pair across the two.
  api_functions.Add(N::chear_truck_control_list, [this] { truck_controls.clear(); });
  api_functions.Add(N::set_control, [this](bool control) {
    ForEachControler([&](TruckControler* c) { c->is_control = control; });
  });
  if (!APISystem::instance) throw std::logic_error("truck_control_system: no APISystem to register with");
  // Through a weak handle, so a call after this component is gone returns null instead of dangling.
  engine::Handle<TruckControlSystem> self(this);
  APISystem::instance->RegistAPI(TruckControlNames::truck_control_system, [self](const std::string& function, const ContentArray& param) {
    TruckControlSystem* s = self.Get();
    return s ? s->OnTruckControlSystemAPI(function, param) : Variant();
  });
}

Variant TruckControlSystem::OnTruckControlSystemAPI(const std::string& function, const ContentArray& param) {
  return api_functions.Dispatch(function, param);
}

// A null truck or one without CommonInfo gives a quiet null, while a truck with broken parts
// throws. The order of the points becomes the order of truck_controls, so a towing part has to be
// listed directly before the part it pulls. Points with other name prefixes are skipped.
engine::GameObject* TruckControlSystem::BuildTruckFromGameObject(engine::GameObject* truck) {
  if (!truck) return nullptr;
  CommonInfo* info = truck->GetComponent<CommonInfo>();
  if (!info) return nullptr;
  // Over a copy: adding a controller to a part may wake code that edits the points list.
  const std::vector<Points> points = info->points;
  // Marks where this build starts, so a failure removes only its own entries. With 2 listed before
  // and 2 added before the throw, the loop pops from 4 back to 2. The part that failed was never
  // listed, as BuildTruckInfo has already destroyed it.
  const size_t listed = truck_controls.size();
  try {
    for (const Points& p : points) {
      engine::Transform* t = p.point.Get();
      if (StartsWith(p.point_name, "truck")) {
        if (!t) throw std::runtime_error("truck " + PathOf(truck) + ": point '" + p.point_name + "' names no object");
        BuildTruck(t->game_object(), info);
      } else if (StartsWith(p.point_name, "trailer")) {
        if (!t) throw std::runtime_error("truck " + PathOf(truck) + ": point '" + p.point_name + "' names no object");
        BuildTrailer(t->game_object(), info);
      }
    }
  } catch (...) {
    // A truck half built would be driven by the controllers of its good parts: none of them stays.
    while (truck_controls.size() > listed) {
      if (TruckControler* c = truck_controls.back().Get()) c->game_object()->world()->DestroyImmediate(c);
      truck_controls.pop_back();
    }
    throw;
  }
  return truck;
}

void TruckControlSystem::BuildTruck(engine::GameObject* part, CommonInfo* truck_info_owner) {
  BuildTruckInfo(part->AddComponent<TruckControler>(), part, truck_info_owner);
}

void TruckControlSystem::BuildTrailer(engine::GameObject* part, CommonInfo* truck_info_owner) {
  BuildTruckInfo(part->AddComponent<TrailerControler>(), part, truck_info_owner);
}

void TruckControlSystem::BuildTruckInfo(TruckControler* controler, engine::GameObject* part, CommonInfo* truck_info_owner) {
  try {
    SetUpControler(controler, part, truck_info_owner);
  } catch (...) {
    // Gone at once, not at the end of the frame: an unlisted controller would still step until then.
    part->world()->DestroyImmediate(controler);
    throw;
  }
  // Listed only after set-up has succeeded, so FixedUpdate never meets a controller with missing
  // wheels.
  truck_controls.emplace_back(controler);
}

void TruckControlSystem::SetUpControler(TruckControler* controler, engine::GameObject* part, CommonInfo* truck_info_owner) {
  engine::TextAsset* text = truck_info_owner->GetConfigs("truck_info");
  if (!text)
    throw std::runtime_error("truck " + PathOf(truck_info_owner->game_object()) + " has no \"truck_info\" configuration");
  // The text is parsed again for each part: a truck with one trailer reads it twice.
  const TruckInfo info = engine::ParseJson<TruckInfo>(text->text, text->key);
  // Without its entry a part builds with no motor, steering or speed limit: a truck that never moves.
  if (std::none_of(info.truck_config.begin(), info.truck_config.end(), [&](const TruckInfoItem& e) { return e.name == part->name; }))
    engine::Log::Error(text->key + ": key 'truck_config': no entry named '" + part->name + "'; that part has no motor or steering");
  controler->rigid_body = part->GetComponent<engine::Rigidbody>();
  controler->hinge_joint = part->GetComponent<engine::HingeJoint>();
  // The truck being built, not whatever truck is current: a test scene builds with none current.
  controler->m_truck = truck_info_owner;
  engine::Transform* collider = RequireChild(part->transform(), "collider");
  for (engine::Transform* axle : collider->children()) {
    if (!StartsWith(axle->game_object()->name, "axle_")) continue;
    const std::string& name = axle->game_object()->name;
    AxleInfo a;
    // An axle "axle_1" needs colliders "axle_1_l" and "axle_1_r" beneath it, and visuals of the
    // same names under arts/wheels/axle_1.
    a.left_wheel = RequireWheel(axle, name + "_l");
    a.right_wheel = RequireWheel(axle, name + "_r");
    engine::Transform* arts = RequireChild(RequireChild(RequireChild(part->transform(), "arts"), "wheels"), name);
    a.left_wheel_art = RequireChild(arts, name + "_l");
    a.right_wheel_art = RequireChild(arts, name + "_r");
    // Must come before BuildAxleInfo, which fills in the flags of the last element.
    controler->axle_infos.push_back(a);
    BuildAxleInfo(part, info, axle->game_object(), controler, truck_info_owner);
  }
  controler->OnBuilded();
}

// Runs once per axle, so a part's tuning is written again with the same values for each one, and a
// part without axles receives none. The "hinge_joint" entry applies to whichever part is being
// built, whatever its name.
void TruckControlSystem::BuildAxleInfo(engine::GameObject* part, const TruckInfo& info, engine::GameObject* axle,
                                       TruckControler* c, CommonInfo* truck_info_owner) {
  AxleInfo& a = c->axle_infos.back();
  for (const TruckInfoItem& e : info.truck_config) {
    if (e.name == "hinge_joint") {
      BuildHingeJointkInfo(e, c, truck_info_owner);
    } else if (e.name == part->name) {
      // The cast limits the assignment to the tuning base, leaving the controller's other fields
      // alone. If two entries share the part's name, the later tuning wins, but the axle flags add
      // up because they are only ever set.
      static_cast<TruckPartTuning&>(*c) = e;
      if (Contains(e.front_motor, axle->name)) a.is_front_motor = true;
      if (Contains(e.front_steering, axle->name)) a.is_front_steering = true;
      if (Contains(e.back_motor, axle->name)) a.is_back_motor = true;
      if (Contains(e.back_steering, axle->name)) a.is_back_steering = true;
    }
  }
}

void TruckControlSystem::BuildHingeJointkInfo(const TruckInfoItem& e, TruckControler* c, CommonInfo* truck_info_owner) {
  c->front_anchor_position = c->back_anchor_position = e.anchor_position;
  static_cast<TruckCouplingTuning&>(*c) = e;
  // From the truck being built (see BuildTruckInfo); a truck without the curve keeps an empty one.
  const engine::Curve* curve = truck_info_owner->GetCurve("steering_curve");
  c->steering_curve = curve ? *curve : engine::Curve();
}

// Degrees from a to b, signed by their x and z components: from (0,0,1) to (1,0,0) gives 90, to
// (-1,0,0) gives -90. The size is the full 3D angle, so a difference in pitch counts too. A
// zero-length vector gives 0.
float TruckControlSystem::SignedYaw(const engine::Vector3& a, const engine::Vector3& b) {
  const float la = a.Magnitude(), lb = b.Magnitude();
  if (la <= 0 || lb <= 0) return 0;
  // Rounding can push the ratio just past 1, where acos would return NaN.
  const float cosine = std::clamp(engine::Vector3::Dot(a, b) / (la * lb), -1.0f, 1.0f);
  const float angle = std::acos(cosine) * engine::Mathf::Rad2Deg;
  return (a.z * b.x - a.x * b.z) < 0 ? -angle : angle;
}

void TruckControlSystem::FixedUpdate() {
  engine::Input* input = engine::Input::Current();
  for (size_t i = 0; i < truck_controls.size(); ++i) {
    TruckControler* c = truck_controls[i].Get();
    if (!c) continue;
    // When paused or without input, the controllers keep the motor and steering they were last
    // given.
    if (!is_pause_control && input) {
      c->SetSteering(input->GetAxis("Horizontal"));
      c->SetMotor(input->GetAxis("Vertical"));
    }
    c->UpdateWheel();
    // The joint belongs to the part in front, so the last part has no limit to adapt. If the part
    // behind is gone, the limit stays as it was.
    if (i + 1 < truck_controls.size() && c->hinge_joint) {
      TruckControler* next = truck_controls[i + 1].Get();
      if (!next) continue;
      const engine::Vector3 f = c->transform()->forward(), g = next->transform()->forward();
      // The flag uses the same expression as SignedYaw's sign. With f (0,0,1) and g (0.5,0,0.866)
      // the call passes about 30 and true; with g's x negated, about -30 and false. Parallel parts
      // pass false.
      c->AdaptingJointLimit(SignedYaw(f, g), (f.z * g.x - f.x * g.z) > 0);
    }
  }
}

void TruckControlSystem::LateUpdate() {
  // The physics step's wheel visuals come before that step's driving request, and a let-go steers
  // the wheels outside any step: drawn now, the wheels show the steer their colliders have.
  ForEachControler([](TruckControler* c) { c->UpdateWheel(); });
}

engine::ParentFieldsReflected TruckControlSystem::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, is_pause_control);
  DOCKRUN_FIELD(v, is_drive);
  return parents;
}

void TruckControlModule::OnLoaded() { game_object()->AddComponent<TruckControlSystem>()->OnLoaded(); }

void TruckBuilder::Start() {
  // Calls the system directly, not by its registered name. Without a system nothing is built, and
  // an empty truck_prefab ends in the quiet null above.
  if (TruckControlSystem* s = control_system.Get()) s->BuildTruckFromGameObject(truck_prefab.Get());
}

engine::ParentFieldsReflected TruckBuilder::ReflectFields(engine::FieldVisitor& v) {
  const auto parents = Component::ReflectFields(v);
  DOCKRUN_FIELD(v, control_system);
  DOCKRUN_FIELD(v, truck_prefab);
  return parents;
}

void RegisterTruckControlClasses() {
  engine::ClassRegistry::Register<TruckControlSystem>("TruckControlSystem");
  engine::ClassRegistry::Register<TruckControler>("TruckControler");
  engine::ClassRegistry::Register<TrailerControler>("TrailerControler");
  engine::ClassRegistry::Register<TruckControlModule>("TruckControlModule");
  engine::ClassRegistry::Register<TruckBuilder>("TruckBuilder");
}
