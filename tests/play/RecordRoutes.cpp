// Records reference routes by playing levels in the shipped game through the wheel and the gear
// button while the road-point module records: every level won in one clean attempt leaves its route
// file in the folder given. Straight levels are driven with the wheel held straight; levels with a
// hand-made driving line (tests/data/content/level_routes.json) are followed phase by phase by a
// plain pure-pursuit driver at a walking pace, pulsing the wheel to hold the pace; a trailer
// reversed straight steers its fold onto the line. A level with a signal light is driven from a
// fresh green.
//
// usage: record_routes DIR [LEVEL ...]   (then copy DIR/level_point_N.json to
//        data/modules/truck_report_logic/ and list each in data/modules/truck_report_logic.json)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "DockrunSDK/DockrunSignalLight.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "modules/truck_report_logic/TruckReportLogic.h"
#include "tests/play/PlayHarness.h"
#include "tests/support/TestEngine.h"

namespace {
using engine::Vector3;

constexpr int kStraightDrive[] = {1};
constexpr int kStraightReverse[] = {3, 11, 19};

Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }

// Follows the points with the tractor's middle in one gear (reverse: the truck's back leads). With
// stop_at_end it stops on the last point and returns true there; else it drives until the level is
// won and returns whether it was, cleanly.
bool Follow(test::PlayHarness& play, std::vector<Vector3> points, bool drive, bool stop_at_end, float wheelbase,
            float lookahead) {
  constexpr float kLock = 270;
  const float pace = drive ? 2.5f : 1.5f, max_steer = drive ? 40.0f : 30.0f, sign = drive ? 1.0f : -1.0f;
  engine::Transform* tractor = play.game().TruckPoint("truck");
  auto* body = tractor->game_object()->GetComponent<engine::Rigidbody>();
  points.insert(points.begin(), Flat(tractor->position()));
  size_t segment = 0;
  bool pressed = false;
  for (int frame = 0; frame < 60 * 120; ++frame) {
    if (play.CountSent("game_win") || play.CountSent("game_defeat")) break;
    const Vector3 p = Flat(tractor->position());
    while (segment + 2 < points.size() && Vector3::Dot(p - points[segment + 1], points[segment + 2] - points[segment + 1]) > 0)
      ++segment;
    // The point lookahead metres along the line from the nearest point of the current segment.
    const Vector3 a = points[segment], b = points[segment + 1];
    const float len = std::max((b - a).Magnitude(), 1e-3f);
    const float along = std::clamp(Vector3::Dot(p - a, b - a) / len, 0.0f, len);
    float remaining = len - along;
    for (size_t k = segment + 1; k + 1 < points.size(); ++k) remaining += (points[k + 1] - points[k]).Magnitude();
    Vector3 target = a + (b - a) * (along / len);
    float ahead = lookahead;
    for (size_t k = segment; ahead > 0 && k + 1 < points.size(); ++k) {
      const Vector3 step = points[k + 1] - target;
      const float l = step.Magnitude();
      if (l >= ahead) {
        target = target + step * (ahead / l);
        ahead = 0;
      } else {
        target = points[k + 1];
        ahead -= l;
      }
    }
    if (ahead > 0) target = target + (points.back() - points[points.size() - 2]).Normalized() * ahead;
    const Vector3 heading = Flat(tractor->forward()).Normalized() * sign, to = target - p;
    const float alpha = std::atan2(heading.z * to.x - heading.x * to.z, Vector3::Dot(heading, to));  // > 0: target to the right
    const float steer = std::atan(2 * wheelbase * std::sin(alpha) / lookahead) * 57.29578f;
    const float wheel = std::clamp(steer / max_steer, -1.0f, 1.0f) * sign * kLock;
    const float speed = body->velocity().Magnitude();
    if (stop_at_end && remaining < 0.6f + speed * speed / 6) {
      play.Release();
      play.Wait(1.5);
      return true;
    }
    if (speed > pace + 0.6f && pressed) {
      play.Release();
      pressed = false;
    } else if (speed < pace && !pressed) {
      play.HoldWheel(wheel, 0);
      pressed = true;
    } else if (pressed) {
      play.TurnWheel(wheel);
    }
    if (std::getenv("DOCKRUN_ROUTE_TRACE") && frame % 30 == 0)
      std::printf("  %.1f s: at %.2f, %.2f heading %.0f, target %.2f, %.2f, wheel %.0f, speed %.2f, health %d\n",
                  frame / 60.0f, p.x, p.z, play.TruckHeading(), target.x, target.z, wheel, speed, play.Health());
    play.Wait(1.0 / 60);
  }
  play.Release();
  if (stop_at_end) return false;
  play.WaitFor([&] { return play.CountSent("game_win") > 0 || play.CountSent("game_defeat") > 0; }, 8);
  return play.CountSent("game_win") > 0 && play.CountSent("game_defeat") == 0;
}

float Yaw(const Vector3& forward) { return std::atan2(forward.x, forward.z); }  // radians, clockwise
float Wrap(float a) { return std::remainder(a, 6.2831853f); }

// Reverses a trailer straight back to `end` until the level is won: the wheel steers the hitch
// towards the fold that brings the trailer onto the line and along it (a trailer goes where the
// fold turns it). True when the level was won cleanly.
bool ReverseTrailerOnLine(test::PlayHarness& play, const Vector3& end, float wheelbase, float trailer_length) {
  engine::Transform* tractor = play.game().TruckPoint("truck");
  engine::Transform* trailer = play.game().TruckPoint("trailer");
  auto* body = tractor->game_object()->GetComponent<engine::Rigidbody>();
  const Vector3 facing = (Flat(tractor->position()) - end).Normalized();  // the way the truck faces
  const Vector3 right{facing.z, 0, -facing.x};
  bool pressed = false;
  for (int frame = 0; frame < 60 * 90 && !play.CountSent("game_win") && !play.CountSent("game_defeat"); ++frame) {
    const float lateral = Vector3::Dot(Flat(trailer->position()) - end, right);
    const float trailer_yaw = Yaw(trailer->forward()), tractor_yaw = Yaw(tractor->forward());
    const float wanted_yaw = Yaw(facing) + std::clamp(0.06f * lateral, -0.25f, 0.25f);
    const float wanted_hitch = std::clamp(1.2f * Wrap(trailer_yaw - wanted_yaw), -0.4f, 0.4f);
    const float hitch = Wrap(tractor_yaw - trailer_yaw);
    const float steer = 1.5f * (hitch - wanted_hitch) + wheelbase / trailer_length * hitch;
    const float wheel = std::clamp(steer / 0.5236f, -1.0f, 1.0f) * 270;
    const float speed = body->velocity().Magnitude();
    if (speed > 2.1f && pressed) {
      play.Release();
      pressed = false;
    } else if (speed < 1.5f && !pressed) {
      play.HoldWheel(wheel, 0);
      pressed = true;
    } else if (pressed) {
      play.TurnWheel(wheel);
    }
    play.Wait(1.0 / 60);
  }
  play.Release();
  play.WaitFor([&] { return play.CountSent("game_win") > 0 || play.CountSent("game_defeat") > 0; }, 8);
  return play.CountSent("game_win") > 0 && play.CountSent("game_defeat") == 0;
}

bool Straight(test::PlayHarness& play, bool reverse) {
  if (reverse) play.SwitchGear();
  play.HoldWheel(0, 30);
  play.Release();
  play.WaitFor([&] { return play.CountSent("game_win") > 0; }, 10);
  return play.CountSent("game_win") > 0 && play.CountSent("game_defeat") == 0;
}

template <size_t N>
bool In(const int (&list)[N], int level) {
  return std::find(std::begin(list), std::end(list), level) != std::end(list);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: record_routes DIR [LEVEL ...]\n");
    return 2;
  }
  TruckReportLogic::record_folder = argv[1];
  const nlohmann::json lines = nlohmann::json::parse(std::ifstream(test::TestDataDir() + "/content/level_routes.json"));
  std::vector<int> levels;
  for (int i = 2; i < argc; ++i) levels.push_back(std::stoi(argv[i]));
  if (levels.empty()) {
    const nlohmann::json table = nlohmann::json::parse(std::ifstream(test::GameDataDir() + "/config/level_config.json"));
    for (int n = 1; n <= static_cast<int>(table["levels"].size()); ++n) levels.push_back(n);
  }
  int failed = 0;
  for (int level : levels) {
    const std::string name = (level < 10 ? "level_0" : "level_") + std::to_string(level);
    const bool straight = In(kStraightDrive, level) || In(kStraightReverse, level);
    const bool has_line = lines.contains(name);
    if (!straight && !has_line) {
      std::printf("%s: no scripted drive\n", name.c_str());
      continue;
    }
    test::PlayHarness play(level, {"game_win", "game_defeat"});
    if (!play.WaitForLevel()) {
      std::printf("%s: never ready\n", name.c_str());
      ++failed;
      continue;
    }
    if (play.PanelShown("bonus_panel")) {
      // A bonus level is played for a rewarded ad.
      play.Press("bonus_panel", "btn_play");
      play.WatchAdAndClose();
      if (!play.WaitFor([&] { return play.WheelTakesTouch(); }, 15)) {
        std::printf("%s: the bonus level never came up\n", name.c_str());
        ++failed;
        continue;
      }
    }
    // A crossing is driven over on a fresh green: the first touch starts the light, then the truck
    // waits for green while the car goes by.
    if (engine::Transform* point = play.game().ElementsPoint("signal_light")) {
      const auto* light = point->game_object()->GetComponent<DockrunSignalLight>();
      play.Drive(0, 0.05);
      if (light && light->green_light)
        play.WaitFor([&] { return light->green_light->game_object()->active_in_hierarchy(); }, 40);
    }
    bool won = false;
    if (straight) {
      won = Straight(play, In(kStraightReverse, level));
    } else {
      const bool trailer = play.game().TruckPoint("trailer") != nullptr;
      const float wheelbase = trailer ? 3.4f : 3.8f;
      const auto& phases = lines[name];
      for (size_t i = 0; i < phases.size(); ++i) {
        const bool drive = phases[i]["gear"] == "drive", last = i + 1 == phases.size();
        if (i > 0) play.SwitchGear();
        if (last && phases[i].value("straight", false) && trailer) {
          // Along the line from where the drive left the truck to the bay's centre.
          const Vector3 bay = Flat(play.game().ElementsPoint("finish_point")->position());
          won = ReverseTrailerOnLine(play, bay, wheelbase, 6.4f);  // 6.4 m: the semi's king pin to its axles (level 41's truck)
          break;
        }
        std::vector<Vector3> points;
        for (const auto& pt : phases[i]["points"]) points.push_back({pt[0].get<float>(), 0, pt[1].get<float>()});
        if (last) {
          // On into the bay: its centre, then on along it, so a trailer's footprint comes over it too.
          engine::Transform* finish = play.game().ElementsPoint("finish_point");
          const Vector3 in = Flat(finish->forward()).Normalized(), bay = Flat(finish->position());
          const Vector3 into = Vector3::Dot(bay - points.back(), in) >= 0 ? in : in * -1.0f;
          points.push_back(bay);
          points.push_back(bay + into * (trailer ? 8.0f : 4.0f));
        }
        const bool ok = Follow(play, points, drive, !last, wheelbase, trailer ? 7.0f : 5.0f);
        if (last) won = ok;
        if (!ok) break;
      }
    }
    std::printf("%s: %s (health %d)\n", name.c_str(), won ? "won, route written" : "not won cleanly, no route",
                play.Health());
    failed += !won;
  }
  return failed ? 1 : 0;
}
