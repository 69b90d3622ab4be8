/*
 * Simulates one parking drive and returns the guide line as drawn at rest next to the path the
 * truck then really takes. DriveLinePath builds the course, clears it, sets hitch and steering,
 * lets the physics settle, and only then fixes the start frame, measures the hitch and copies the
 * drawn points. After that it drives frame by frame, recording poses in that same start frame, so
 * the two sets of points compare directly. DistanceToPath gives the measure for such a comparison.
 */
#include "tests/content/LinePathProbe.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/graphics/LineRenderer.h"
#include "engine/math/Mathf.h"
#include "modules/truck_prediction_line/PredictionLineLogic.h"
#include "tests/modules/ParkingDriver.h"
#include "tests/modules/TruckCourse.h"

namespace test {
namespace {
using engine::Quaternion;
using engine::Vector3;

constexpr int kSettleFrames = 30;
constexpr float kMaxSeconds = 60;

// Zero along +z and positive towards +x, so a forward of (1, 0, 0) gives 90. The result wraps at
// 180, which is why the drive sums differences instead of subtracting the start yaw.
float Yaw(const engine::Transform* t) {
  const Vector3 f = t->forward();
  return std::atan2(f.x, f.z) * engine::Mathf::Rad2Deg;
}

// World points into the frame a part stood in at the start (x right, z ahead, y dropped).
struct StartFrame {
  Vector3 position;
  float yaw = 0;
  // Undoes position and yaw only, not pitch or roll. With a start at (10, 0, 5) and yaw 90, the
  // world point (13, 0, 5) becomes (0, 0, 3): three metres ahead.
  Vector3 Local(const Vector3& world) const {
    const Vector3 p = Quaternion::Inverse(Quaternion::Euler(0, yaw, 0)) * (world - position);
    return {p.x, 0, p.z};
  }
};

// Averages the wheel positions in the part's own space, so one result can be carried back to world
// space on every later frame. Driven axles at z -1 and -2 give a middle at z -1.5.
Vector3 DrivenAxleMiddle(TruckControler* part, bool drive) {
  Vector3 sum;
  int n = 0;
  for (const AxleInfo& a : part->axle_infos)
    if (drive ? a.is_front_motor : a.is_back_motor)
      for (engine::WheelCollider* w : {a.left_wheel.Get(), a.right_wheel.Get()})
        if (w) {
          sum = sum + part->transform()->InverseTransformPoint(w->transform()->position());
          ++n;
        }
  if (n == 0) throw std::runtime_error(part->game_object()->Path() + ": no axle drives in this gear");
  return sum * (1.0f / static_cast<float>(n));
}

}  // namespace

float Hitch(TruckCourse& course) {
  const Vector3 f = course.part("truck")->transform()->forward(), g = course.part("trailer")->transform()->forward();
  return -TruckControlSystem::SignedYaw(f, g);
}

void Fold(TruckCourse& course, float hitch_deg) {
  engine::Transform* tractor = course.part("truck")->transform();
  engine::Transform* trailer = course.part("trailer")->transform();
  const engine::HingeJoint* hinge = course.tractor()->hinge_joint.Get();
  if (!hinge) throw std::runtime_error("the tractor has no coupling");
  const Vector3 pin = tractor->TransformPoint(hinge->anchor);
  // Hitch is tractor yaw less trailer yaw, hence the minus: a tractor at 30 folded to 20 puts the
  // trailer at 10.
  const Quaternion q = tractor->rotation() * Quaternion::Euler(0, -hitch_deg, 0);
  // Turning the trailer moves its coupling point, so its position is worked back from the pin to
  // keep both anchors together.
  trailer->SetPositionAndRotation(pin - q * hinge->connected_anchor, q);
  for (TruckControler* c : {course.tractor(), course.trailer()}) {
    c->rigid_body->SetVelocity({});
    c->rigid_body->SetAngularVelocity({});
  }
}

void ClearCourse(TruckCourse& course) {
  for (const char* clutter : {"obstacles", "parked_cars"})
    if (engine::GameObject* g = course.engine.world().FindGameObject(clutter)) course.engine.world().Destroy(g);
}

LinePath DriveLinePath(const LinePathRun& run) {
  TruckCourse course(run.truck, false);
  // An open lot: nothing on the course may bend the path.
  ClearCourse(course);
  const bool trailer = course.info()->GetPoint("trailer") != nullptr;
  engine::GameObject* part = course.part(run.head || !trailer ? "truck" : "trailer");
  engine::Transform* line_object = part->transform()->Find(run.head ? "prediction_line_head" : "prediction_line_tail");
  auto* line = line_object ? line_object->game_object()->GetComponent<PredictionLineLogic>() : nullptr;
  if (!line || !line->lineRenderer) throw std::runtime_error(run.truck + ": no drawn guide line on " + part->Path());
  TruckControler* tractor = course.tractor();
  TruckControler* controler = part->GetComponent<TruckControler>();

  ParkingDriver* driver = ParkingDriver::Start(course, run.head);
  if (trailer && run.hitch_deg != 0) Fold(course, run.hitch_deg);
  // The driver takes a fraction of full lock: 15 degrees with a 30 degree limit is 0.5. The limit
  // is the tractor's even when the line hangs on the trailer.
  driver->steering = run.steer_deg / (run.head ? tractor->max_front_steering_angle : tractor->max_back_steering_angle);
  course.engine->StepFrames(kSettleFrames);

  LinePath out;
  const StartFrame start{part->transform()->position(), Yaw(part->transform())};
  out.axle = DrivenAxleMiddle(controler, run.head);
  out.origin = part->transform()->InverseTransformPoint(line_object->position());
  out.start_hitch = trailer ? Hitch(course) : 0.0f;
  const engine::LineRenderer* renderer = line->lineRenderer.Get();
  for (const Vector3& p : renderer->positions) out.drawn.push_back(start.Local(renderer->transform()->TransformPoint(p)));

  driver->Drive(true);
  float travelled = 0, yaw = 0, last_yaw = start.yaw, speed_sum = 0;
  auto record = [&] {
    const float now = Yaw(part->transform());
    // Going from 179 to -179 adds 2, not -358, so the recorded yaw stays continuous and can pass
    // 180.
    yaw += engine::Mathf::DeltaAngle(last_yaw, now);
    last_yaw = now;
    const Vector3 axle = start.Local(part->transform()->TransformPoint(out.axle));
    out.axle_path.push_back({axle.x, axle.z, yaw});
    out.origin_path.push_back(start.Local(line_object->position()));
  };
  // The start pose must be entry 0: the first pass of the loop already reads two entries back.
  record();
  const int max_frames = static_cast<int>(kMaxSeconds * 60);
  int frames = 0;
  while (travelled < run.length) {
    if (++frames > max_frames)
      throw std::runtime_error(run.truck + ": the guide line's origin came " + std::to_string(travelled) + " m of " +
                               std::to_string(run.length) + " in a minute");
    course.engine->StepFrame();
    record();
    const size_t n = out.origin_path.size();
    travelled += Vector3::Distance(out.origin_path[n - 1], out.origin_path[n - 2]);
    speed_sum += controler->rigid_body->velocity().Magnitude();
  }
  out.mean_speed = speed_sum / static_cast<float>(frames);
  return out;
}

float DistanceToPath(const Vector3& p, const std::vector<Vector3>& path) {
  float best = 1e30f;
  const Vector3 q{p.x, 0, p.z};
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    const Vector3 a{path[i].x, 0, path[i].z}, b{path[i + 1].x, 0, path[i + 1].z};
    const Vector3 ab = b - a;
    const float l2 = Vector3::Dot(ab, ab);
    // The clamp keeps the nearest point on the segment, and a repeated point (zero length) falls
    // back to a. For a (0, 0), b (0, 4) and q (3, 5) in x and z, t is cut from 1.25 to 1 and the
    // distance is about 3.16.
    const float t = l2 > 0 ? std::clamp(Vector3::Dot(q - a, ab) / l2, 0.0f, 1.0f) : 0.0f;
    best = std::min(best, Vector3::Distance(q, a + ab * t));
  }
  // A single point forms no segment, so the loop skips it. An empty path returns 1e30.
  if (path.size() == 1) best = Vector3::Distance(q, {path[0].x, 0, path[0].z});
  return best;
}

}  // namespace test
