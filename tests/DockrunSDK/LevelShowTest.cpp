// The level shows over a catalogue truck on the test course, with the game's own show files: the
// course activates the truck's "timeline_default" receiver as a level build does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "DockrunSDK/DockrunTimeLineGroup.h"
#include "DockrunSDK/TimeLineTruckStraightenTheSteeringWheel.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "presentation/CameraSystem.h"
#include "tests/modules/TruckCourse.h"
#include "tests/support/LogCapture.h"

namespace {
struct Show : test::TruckCourse {
  explicit Show(bool with_driver = true) : TruckCourse("truck_semi", with_driver) {}
  engine::Transform* Point(const char* name) { return info()->GetPoint(name); }
  engine::VirtualCamera* Camera(const char* point) { return Point(point)->game_object()->GetComponent<engine::VirtualCamera>(); }
  engine::CameraBrain* brain() { return CameraSystem::instance->GetMainCameraBrain(); }
  // Where the picture is really taken from: the brain's own transform, whether a show overrides it
  // or the follow camera drives it. Comparing it with a virtual camera's state tells which shot is
  // on screen.
  engine::Vector3 shown() { return brain()->transform()->position(); }
  DockrunTimeLineGroup* group() { return Point("timeline_group")->game_object()->GetComponent<DockrunTimeLineGroup>(); }
  // Counts lines whose whole text is the signal, so a line that only mentions it does not add to
  // the count.
  size_t ReadyLines() const {
    return std::count_if(log.lines.begin(), log.lines.end(), [](const auto& l) { return l.text == "level_ready"; });
  }
  test::LogCapture log;
};
float Near(const engine::Vector3& a, const engine::Vector3& b) { return engine::Vector3::Distance(a, b); }
}  // namespace

TEST(LevelShow, TheGroupHandsOutItsReceiversByName) {
  Show s;
  TimelineReciver* reciver = s.group()->GetTimelineReciver("timeline_default");
  ASSERT_NE(reciver, nullptr);
  EXPECT_TRUE(reciver->game_object()->active_self()) << "the course chose it";
  // The lookup is by exact spelling: one capital letter makes it a different name, and an unknown
  // name gives null rather than the default receiver.
  EXPECT_EQ(s.group()->GetTimelineReciver("timeline_Default"), nullptr);
  EXPECT_EQ(s.group()->GetTimelineReciver(""), nullptr);
}

TEST(LevelShow, TheOpeningShowsTheFeatureShotBlendsToTheFollowCameraAndSignalsReadyOnce) {
  Show s;
  engine::VirtualCamera* feature =
      s.Point("timeline_group")->Find("timeline_default/cm_feature")->game_object()->GetComponent<engine::VirtualCamera>();
  s.engine->StepFrames(5);
  EXPECT_TRUE(s.brain()->has_override());
  EXPECT_LT(Near(s.shown(), feature->state().position), 1e-3f) << "the feature shot first";
  // The two cameras must stand well apart here, or the check above would pass with the follow
  // camera on screen.
  EXPECT_GT(Near(s.shown(), s.Camera("camera_01")->state().position), 10.0f);
  // The five frames already stepped are taken off, so this ends 1.9 s after the start; the waits
  // below add to that.
  s.Run(1.9f - 5 / 60.0f);  // past the blend
  EXPECT_LT(Near(s.shown(), s.Camera("camera_01")->state().position), 1e-3f);
  EXPECT_EQ(s.ReadyLines(), 0u);
  s.Run(0.75f);  // 2.65 s: the ready signal at 2.6 s has fired
  EXPECT_EQ(s.ReadyLines(), 1u);
  // Another second, to about 3.65 s, shows that the signal does not fire again and that the
  // override is released.
  s.Run(1.0f);
  EXPECT_EQ(s.ReadyLines(), 1u);
  EXPECT_FALSE(s.brain()->has_override()) << "the brain's own follow camera after the show";
  EXPECT_LT(Near(s.shown(), s.Camera("camera_01")->state().position), 1e-3f);
}

TEST(LevelShow, TheEndingStartsWhereTheFollowCameraIsAndTurnsAboutTheTruck) {
  Show s;
  s.Run(3.0f);
  engine::Transform* follow = s.Point("camera_01");
  // Kept as a copy before the ending starts, since the checks below need the place of the cut, not
  // a moving one.
  const engine::Vector3 start = follow->position();
  s.group()->GetTimelineReciver("timeline_default")->PlayEndTimeline();
  // Checked before any frame runs, so PlayEndTimeline itself must place cm_end; leaving it to the
  // next frame would fail here.
  EXPECT_LT(Near(s.Point("cm_end")->position(), start), 1e-4f);
  s.engine->StepFrame();
  EXPECT_LT(Near(s.shown(), s.Point("cm_end")->position()), 1e-4f);
  EXPECT_LT(Near(s.shown(), start), 0.5f) << "no jump at the cut";
  s.Run(3.0f);
  EXPECT_NEAR(s.Point("rotate_pivot")->local_euler_angles().y, 35.0f, 0.01f);
  EXPECT_TRUE(s.brain()->has_override()) << "the last shot holds";
  EXPECT_LT(Near(s.shown(), s.Point("cm_end")->position()), 1e-4f);
  // Guards against an ending that holds still: the pivot's 35 degree turn must carry the camera
  // away from the cut.
  EXPECT_GT(Near(s.shown(), start), 3.0f);
}

// The gap is unsigned and takes the short way round. For 359 and 1 the plain difference is 358,
// past half a turn, so the gap is 360 - 358 = 2; 200 and 10 differ by 190 and give 170. Exactly
// 180 stays 180.
TEST(LevelShow, StraighteningMeasuresTheYawGapAcrossNorth) {
  struct Case {
    float trailer, truck, gap;
  } cases[] = {{359, 1, 2}, {1, 359, 2}, {350, 10, 20}, {90, 0, 90}, {180, 0, 180}, {0, 0, 0}, {200, 10, 170}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(TimeLineTruckStraightenTheSteeringWheel::YawGap(c.trailer, c.truck), c.gap)
        << c.trailer << " against " << c.truck;
}

TEST(LevelShow, TheStraighteningLeavesTheSteeringWheelsAsTheirCollidersSteer) {
  Show s(false);
  s.system()->is_pause_control = true;  // no keyboard steering
  TruckControler* tractor = s.tractor();
  for (bool control : {false, true}) {
    SCOPED_TRACE(control ? "reversing under control" : "let go");
    tractor->is_control = control;
    tractor->is_drive = false;
    for (AxleInfo& a : tractor->axle_infos)
      if (a.is_back_steering) a.left_wheel->steer_angle = a.right_wheel->steer_angle = 25;
    s.engine->StepFrame();
    for (const AxleInfo& a : tractor->axle_infos)
      if (a.is_back_steering)
        for (const engine::Transform* art : {a.left_wheel_art.Get(), a.right_wheel_art.Get()}) {
          // The wheel's axle direction as seen from the tractor, with the tractor's own rotation
          // taken out. Rolling turns the wheel about this axle and leaves it unchanged, so only
          // steering shows: an axle of about (0.906, 0, -0.423) gives atan2(0.423, 0.906), which
          // is 25 degrees.
          const engine::Vector3 axle = engine::Quaternion::Inverse(tractor->transform()->rotation()) * art->rotation() *
                                       engine::Vector3::Right();
          EXPECT_NEAR(std::atan2(-axle.z, axle.x) * 57.29578f, 25, 0.01f) << art->game_object()->Path();
        }
  }
}
