/*
 * Plays a small JSON sequence against a real scene and checks which camera, pose, active flag and
 * signals come out at chosen times. Tracks reach scene objects through bindings by track name,
 * which can be set before playback or during it. For shots the player gives the camera brain an
 * override, and the brain applies it in its own update, so a test that seeks by hand must update
 * the brain before it reads the camera. The parse tests need no scene and look at errors, warnings
 * and the shipped shows.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/core/Clock.h"
#include "engine/timeline/SequencePlayer.h"
#include "engine/timeline/SignalReceiver.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {
// Two shots that overlap from 1.0 to 1.5 s, a key track, an activation clip and two close markers.
constexpr const char* kShow = R"({
  "tracks": [
    {"name": "shots", "type": "camera", "clips": [
      {"start": 0, "duration": 1.5, "camera": "wide"},
      {"start": 1.0, "duration": 2.0, "camera": "close"}]},
    {"name": "pivot", "type": "animation", "keys": [
      {"time": 0, "rotation": [0, 0, 0], "position": [0, 0, 0]},
      {"time": 2, "rotation": [0, 40, 0], "position": [0, 2, 4]}]},
    {"name": "lamp", "type": "activation", "clips": [{"start": 0.5, "duration": 0.5}]},
    {"name": "cues", "type": "signal", "markers": [{"time": 0.6, "signal": "second"}, {"time": 0.5, "signal": "first"}]}
  ]
})";

// Sets up a main camera with its brain, three virtual cameras and a player bound to pivot and
// lamp. The shots track is left unbound, so the sequence moves the camera only in tests that bind
// it. The signal receiver sits on the player's own object, and the cues track reaches it without a
// binding.
class SequencePlayerTest : public testing::Test {
 protected:
  void SetUp() override {
    Write("show.json", kShow);
    GameObject* cam = engine.world().CreateGameObject("Main Camera");
    cam->AddComponent<Camera>();
    brain = cam->AddComponent<CameraBrain>();
    // With Cut the brain changes cameras at once, so positions are exact after one update and any
    // blend seen comes from two overlapping shots.
    brain->default_blend = CameraBrain::BlendStyle::Cut;
    // Priority 10 against 0 makes this the camera the brain picks by itself. Reading z = -50 from
    // the main camera therefore means that no override is in force.
    own = AddCamera("own", {0, 0, -50}, 10, true);
    wide = AddCamera("wide", {0, 10, 0}, 0, true);
    close = AddCamera("close", {0, 0, 10}, 0, false);  // shots may show disabled cameras
    pivot = engine.world().CreateGameObject("pivot");
    lamp = engine.world().CreateGameObject("lamp");
    // Starts inactive, so the clip is what turns it on and Stop has a different state to go back
    // to.
    lamp->SetActive(false);
    GameObject* p = engine.world().CreateGameObject("director");
    receiver = p->AddComponent<SignalReceiver>();
    receiver->AddReaction("first", [this] { fired.push_back("first"); });
    receiver->AddReaction("second", [this] { fired.push_back("second"); });
    player = p->AddComponent<SequencePlayer>();
    player->sequence.key = "show.json";
    // A count and not a flag, so that an end reported twice is noticed.
    player->finished = [this] { ++finished_count; };
    player->SetGenericBinding("pivot", pivot);
    player->SetGenericBinding("lamp", lamp);
  }
  // The time scale is set through a static call, not on the fixture's engine, so a test that sets
  // it to 0 must not leave it that way.
  void TearDown() override { Time::SetTimeScale(1); }
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir.File(name)) << text; }
  VirtualCamera* AddCamera(const char* name, Vector3 pos, int priority, bool enabled) {
    GameObject* g = engine.world().CreateGameObject(name);
    g->transform()->SetPosition(pos);
    auto* vc = g->AddComponent<VirtualCamera>();
    vc->priority = priority;
    vc->SetEnabled(enabled);
    return vc;
  }
  // Sets the cameras directly on the clips, so the names "wide" and "close" in the JSON need no
  // reference values. A failed ASSERT leaves only this helper; the calling test goes on.
  void BindShots() {
    ASSERT_TRUE(player->SetGenericBinding("shots", brain->game_object()));
    auto clips = player->GetClips("shots");
    ASSERT_EQ(clips.size(), 2u);
    clips[0]->virtual_camera = wide;
    clips[1]->virtual_camera = close;
  }
  // What the main camera shows after the brain's step at the player's current time.
  Vector3 ShownAt(double t) {
    player->SetTime(t);
    // A step of zero applies the override without letting time pass, so the position read belongs
    // to exactly t.
    brain->ManualUpdate(0);
    return brain->transform()->position();
  }

  // Declared before the engine, which takes its path as data root, and therefore also destroyed
  // after it.
  test::TempDir dir;
  test::TestEngine engine{0, dir.path()};  // the sequence files are written into the data root
  CameraBrain* brain = nullptr;
  VirtualCamera *own = nullptr, *wide = nullptr, *close = nullptr;
  GameObject *pivot = nullptr, *lamp = nullptr;
  SignalReceiver* receiver = nullptr;
  SequencePlayer* player = nullptr;
  std::vector<std::string> fired;
  int finished_count = 0;
};
}  // namespace

TEST_F(SequencePlayerTest, ShotsShowTheirCamerasAndBlendAcrossTheOverlapThenTheBrainTakesBack) {
  BindShots();
  EXPECT_DOUBLE_EQ(player->duration(), 3.0);  // the end of the last clip, as none is given
  player->Play();
  // Playing and pausing at once starts the sequence but holds its clock, so from here SetTime
  // alone decides what is shown.
  player->Pause();
  EXPECT_EQ(ShownAt(0.2), Vector3(0, 10, 0));
  EXPECT_EQ(ShownAt(0.99), Vector3(0, 10, 0));
  // 1.25 s is 0.25 s into the 0.5 s overlap. Half of wide (0, 10, 0) and half of close (0, 0, 10)
  // give (0, 5, 5).
  const Vector3 half = ShownAt(1.25);  // halfway through the overlap, eased: exactly the midpoint
  EXPECT_NEAR(half.y, 5.0f, 1e-4f);
  EXPECT_NEAR(half.z, 5.0f, 1e-4f);
  // 0.1 s into the overlap is a fifth of it. A linear blend would give z = 10 * 0.2 = 2, so a
  // value below 2 shows the easing.
  EXPECT_LT(ShownAt(1.1).z, 2.0f);  // the ease starts slowly
  EXPECT_EQ(ShownAt(1.5), Vector3(0, 0, 10));
  EXPECT_EQ(ShownAt(2.9), Vector3(0, 0, 10));

  // Played to the end in frames: the player stops, the override goes and the brain's own camera shows.
  player->SetTime(2.9);
  player->Play();
  // Twelve frames of 1/60 s add 0.2 s, which takes 2.9 s past the end at 3.0 s.
  engine->StepFrames(12);
  EXPECT_EQ(player->state(), SequencePlayer::State::Stopped);
  EXPECT_EQ(finished_count, 1);
  EXPECT_FALSE(brain->has_override());
  EXPECT_EQ(brain->transform()->position(), Vector3(0, 0, -50));
}

TEST_F(SequencePlayerTest, HoldKeepsTheLastShotUntilStopped) {
  BindShots();
  player->wrap_mode = SequencePlayer::WrapMode::Hold;
  player->Play();
  // Runs 0.5 s past the end, long enough for a second end report or a time beyond 3.0 to show up.
  engine->StepSeconds(3.5);
  EXPECT_TRUE(player->is_playing());
  EXPECT_DOUBLE_EQ(player->time(), 3.0);
  EXPECT_EQ(finished_count, 1) << "the end is reported once";
  EXPECT_EQ(brain->transform()->position(), Vector3(0, 0, 10));
  player->Stop();
  // The main camera moves when the brain updates, so a frame has to pass before Stop can be seen
  // there.
  engine->StepFrame();
  EXPECT_EQ(brain->transform()->position(), Vector3(0, 0, -50));
}

TEST_F(SequencePlayerTest, BindingsAreCheckedAndSetAtRunTime) {
  EXPECT_EQ(player->OutputNames(), (std::vector<std::string>{"shots", "pivot", "lamp", "cues"}));
  // An unknown output name is answered with false, while a known output given an object without
  // the needed component throws. Callers have to handle the two differently.
  EXPECT_FALSE(player->SetGenericBinding("no such output", pivot));
  EXPECT_THROW(player->SetGenericBinding("shots", pivot), std::invalid_argument);  // no brain there
  // Unbound, the shots drive nothing; exposed names resolve through the references.
  player->Play();
  engine->StepFrame();
  EXPECT_FALSE(brain->has_override());
  // The first clip has no virtual_camera set, so its name "wide" is looked up here. "close" stays
  // unresolved, which doesn't matter yet: after one frame only the first shot is running.
  player->SetReferenceValue("wide", wide->game_object());
  // Takes effect in the middle of a play, without a restart. The brain component itself is
  // accepted, and GetGenericBinding still answers with its game object.
  player->SetGenericBinding("shots", brain);
  brain->ManualUpdate(0);
  EXPECT_EQ(brain->transform()->position(), Vector3(0, 10, 0));
  EXPECT_EQ(player->GetGenericBinding("shots"), brain->game_object());
}

TEST_F(SequencePlayerTest, AMarkerSteppedPastFiresOnceInOrderAndOnlyAReplayFiresItAgain) {
  player->Play();
  engine->StepFrame();
  EXPECT_TRUE(fired.empty());
  engine->RunFrame(0.3);  // 1/60 s to about 0.32 s
  engine->RunFrame(0.3);  // one long frame over both markers
  // The JSON lists second (0.6 s) before first (0.5 s), so this order comes from the marker times
  // and not from the file. The long frame ends near 0.617 s, just past the later marker.
  EXPECT_EQ(fired, (std::vector<std::string>{"first", "second"}));
  engine->StepFrames(5);
  EXPECT_EQ(fired.size(), 2u);
  // Paused and sought back, then resumed over the markers: nothing again.
  player->Pause();
  // Resuming from 0.1 s for 1 s crosses both markers again. What has fired is remembered for the
  // whole play, so a seek doesn't arm it anew.
  player->SetTime(0.1);
  player->Play();
  engine->StepSeconds(1.0);
  EXPECT_EQ(fired.size(), 2u);
  // Stopped and played again: a new play fires them again.
  player->Stop();
  player->Play();
  engine->StepSeconds(1.0);
  EXPECT_EQ(fired, (std::vector<std::string>{"first", "second", "first", "second"}));
}

TEST_F(SequencePlayerTest, PauseSpeedAndTimeScaleZeroHoldOrScaleTheClock) {
  player->Play();
  engine->StepFrames(30);
  EXPECT_NEAR(player->time(), 0.5, 1e-6);
  player->Pause();
  engine->StepFrames(30);
  EXPECT_NEAR(player->time(), 0.5, 1e-6);
  player->Play();
  player->SetSpeed(2);
  // 15 frames are 0.25 s; at speed 2 they add 0.5 s and take the player from 0.5 to 1.0.
  engine->StepFrames(15);
  EXPECT_NEAR(player->time(), 1.0, 1e-6);
  Time::SetTimeScale(0);
  engine->StepFrames(60);
  EXPECT_NEAR(player->time(), 1.0, 1e-6) << "stands still at time scale 0";
  EXPECT_THROW(player->SetSpeed(-1), std::invalid_argument);
}

TEST_F(SequencePlayerTest, AnimationKeysTheLocalPoseAndActivationFollowsItsClipThenIsRestored) {
  player->Play();
  player->Pause();
  player->SetTime(1.0);
  // 1.0 s is halfway between the keys at 0 and 2 s: half of 40 degrees is 20, and half of (0, 2,
  // 4) is (0, 1, 2).
  EXPECT_NEAR(pivot->transform()->local_euler_angles().y, 20.0f, 1e-3f);
  EXPECT_EQ(pivot->transform()->local_position(), Vector3(0, 1, 2));
  // The clip covers 0.5 to 1.0 s and its end is exclusive, so at exactly 1.0 the lamp is already
  // off.
  EXPECT_TRUE(lamp->active_self() == false);
  player->SetTime(0.75);
  EXPECT_TRUE(lamp->active_self());
  // Stopped at 0.75 s, inside the clip, so the lamp goes off through the restore and not because
  // its clip ended.
  player->Stop();
  EXPECT_FALSE(lamp->active_self()) << "restored to its state before the play";
  EXPECT_DOUBLE_EQ(player->time(), 0.0);
}

TEST(SequenceParse, MalformedSequencesNameTheFileTrackAndValue) {
  // Each row pairs a broken sequence with a part of the message it must raise. In the row with
  // three clips they cover 0 to 3, 1 to 4 and 2 to 5 s, so all three run between 2 and 3 s; two at
  // once make a blend, a third is an error.
  struct Case {
    const char* json;
    const char* message;
  } cases[] = {
      {R"({"tracks": [{"name": "a", "type": "sound"}]})", "track 'a': unknown type 'sound'"},
      {R"({"tracks": [{"name": "a", "type": "camera", "clips": [{"start": 0, "duration": 0}]}]})",
       "clip 0: duration 0.0 is not positive"},
      {R"({"tracks": [{"name": "a", "type": "camera", "clips": [{"start": 0, "duration": 3}, {"start": 1, "duration": 3},
           {"start": 2, "duration": 3}]}]})", "clip 2: overlaps two clips at once"},
      {R"({"tracks": [{"name": "a", "type": "animation", "keys": [{"time": 2}, {"time": 1}]}]})",
       "key 1 at 1.0 is out of time order"},
      {R"({"tracks": [{"type": "signal"}]})", "track '[0]': has no name"},
      {R"({"tracks": [{"name": "a", "type": "signal", "markers": [{"time": 1}]}]})", "marker 0 has no signal"},
      {R"({"duration": -1})", "duration -1.0 is negative"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    try {
      SequenceAsset::Parse("shows/bad.json", c.json);
      // Reached only when Parse returns. The failure is recorded without a throw, so the remaining
      // rows still run.
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("shows/bad.json"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  // A given duration stands even with no tracks. When none is given it comes from the last clip's
  // end, as with the 3.0 s of the show above.
  EXPECT_FLOAT_EQ(SequenceAsset::Parse("k", R"({"duration": 5, "tracks": []})")->duration, 5.0f);
  test::LogCapture log;
  // A misspelt key is no error: parsing succeeds and the warning gives the path to the key.
  SequenceAsset::Parse("shows/typo.json", R"({"tracks": [{"name": "a", "type": "signal", "markrs": []}]})");
  EXPECT_TRUE(log.Contains("shows/typo.json: field 'tracks[0].markrs': unknown key, ignored", Log::Level::Warning));
}

TEST(SequenceParse, TheShippedShowsReadWithoutAWarning) {
  // Capturing starts before the store is created, so whatever creating it or loading through it
  // logs counts too.
  test::LogCapture log;
  AssetStore store(test::GameDataDir());
  for (const char* key : {"shows/opening_default.json", "shows/ending_default.json"}) {
    SCOPED_TRACE(key);
    EXPECT_GT(store.Load<SequenceAsset>(key)->duration, 2.0f);
  }
  // Each captured line becomes a failure of its own, with its text as the message, so one run
  // lists them all.
  for (const auto& line : log.lines) ADD_FAILURE() << line.text;
}
