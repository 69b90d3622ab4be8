#pragma once
#include <string>
#include <vector>

namespace test {

/// A change that the first entry of the list [a, b, c, d] makes to that list while a pass over it
/// calls it (once), and the calls the pass must then make. Shared by every list that is walked while
/// its callbacks may change it (message receivers, tag listeners, stored named-function calls).
struct ListChange {
  const char* title;
  std::vector<std::string> removes;  // removed in this order
  std::vector<std::string> adds;     // then added, each behind every entry there
  std::vector<std::string> called;   // over a live list: an added entry is reached in the same pass
  std::vector<std::string> replayed;  // in a replay: an added call is made at once, not replayed
};

inline const std::vector<ListChange>& ListChangeCases() {
  static const std::vector<ListChange> cases = {
      {"a removes itself", {"a"}, {}, {"a", "b", "c", "d"}, {"a", "b", "c", "d"}},
      {"a removes itself and d", {"a", "d"}, {}, {"a", "b", "c"}, {"a", "b", "c"}},
      {"a removes itself and b (one owner's two entries)", {"a", "b"}, {}, {"a", "c", "d"}, {"a", "c", "d"}},
      {"a removes b and c", {"b", "c"}, {}, {"a", "d"}, {"a", "d"}},
      {"a removes everything", {"d", "c", "b", "a"}, {}, {"a"}, {"a"}},
      {"a removes itself and adds e", {"a"}, {"e"}, {"a", "b", "c", "d", "e"}, {"a", "e", "b", "c", "d"}},
  };
  return cases;
}

}  // namespace test
