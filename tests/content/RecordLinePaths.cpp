// Records the paths the guide lines are made from: each run of the request drives the truck from
// rest at parking speed with the wheel held (LinePathProbe), and the driven axle's middle and the
// part's yaw are written for every frame. tools/record_line_paths.py writes the request, keeps what
// it needs of the answer and regenerates the trucks.
//
// usage: record_line_paths REQUEST.json OUT.json
//   REQUEST: {"truck": NAME, "runs": [{"head": bool, "steering": deg, "hitch": deg, "length": m}, ...]}
//   OUT:     {"truck": NAME, "runs": [{"head", "steering", "hitch", "start_hitch", "mean_speed",
//             "axle": [x, z], "path": [[x, z, yaw], ...]}, ...]}
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/content/LinePathProbe.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: record_line_paths REQUEST.json OUT.json\n");
    return 2;
  }
  try {
    std::ifstream in(argv[1]);
    if (!in) throw std::runtime_error(std::string("cannot read ") + argv[1]);
    const nlohmann::json request = nlohmann::json::parse(in);
    nlohmann::json out = {{"truck", request.at("truck")}, {"runs", nlohmann::json::array()}};
    for (const nlohmann::json& r : request.at("runs")) {
      test::LinePathRun run{request.at("truck").get<std::string>(), r.at("head").get<bool>(), r.at("steering").get<float>(),
                            r.at("hitch").get<float>(), r.at("length").get<float>()};
      const test::LinePath path = test::DriveLinePath(run);
      nlohmann::json poses = nlohmann::json::array();
      for (const test::AxlePose& p : path.axle_path) poses.push_back({p.x, p.z, p.yaw});
      out["runs"].push_back({{"head", run.head}, {"steering", run.steer_deg}, {"hitch", run.hitch_deg},
                             {"start_hitch", path.start_hitch}, {"mean_speed", path.mean_speed},
                             {"axle", {path.axle.x, path.axle.z}}, {"path", poses}});
    }
    std::ofstream file(argv[2]);
    file << out.dump() << "\n";
    if (!file) throw std::runtime_error(std::string("cannot write ") + argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "record_line_paths: %s\n", e.what());
    return 1;
  }
  return 0;
}
