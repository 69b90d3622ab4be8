// Records the reference routes of the levels a player wins with the wheel held straight (the van's
// straight drive and straight reverse, the trailers' straight reverses): each level is played in the
// shipped game through the wheel and the gear button while the road-point module records, and every
// level won in one clean attempt leaves its route file in the folder given.
//
// usage: record_straight_routes DIR   (then copy DIR/level_point_N.json to
//        data/modules/truck_report_logic/ and list each in data/modules/truck_report_logic.json)
#include <cstdio>
#include <string>

#include "modules/truck_report_logic/TruckReportLogic.h"
#include "tests/play/PlayHarness.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: record_straight_routes DIR\n");
    return 2;
  }
  TruckReportLogic::record_folder = argv[1];
  struct Straight {
    int level;
    bool reverse;
  };
  int failed = 0;
  for (const Straight s : {Straight{1, false}, Straight{3, true}, Straight{11, true}, Straight{19, true}}) {
    test::PlayHarness play(s.level, {"game_win"});
    if (!play.WaitForLevel()) {
      std::fprintf(stderr, "level %d: never ready\n", s.level);
      ++failed;
      continue;
    }
    if (s.reverse) play.SwitchGear();
    play.HoldWheel(0, 30);
    play.Release();
    play.WaitFor([&] { return play.CountSent("game_win") > 0; }, 10);
    const bool won = play.CountSent("game_win") > 0;
    std::printf("level %d: %s\n", s.level, won ? "won, route written" : "not won");
    failed += !won;
  }
  return failed ? 1 : 0;
}
