/*
 * Checks the plan and the measurements of a long autopilot run without starting the game. The
 * crash plan must follow from the seed, so the tests collect the crashing levels out of 500 as
 * sets and compare those. The yes-or-no questions each start at yes and alternate on their own
 * turn, so the order of calls on one schedule matters. The sample takes its memory figure from
 * process status text and writes itself as JSON.
 */
#include <gtest/gtest.h>

#include <set>

#include "autopilot/SoakSample.h"
#include "autopilot/SoakSchedule.h"

namespace {
// A level is listed when it crashes at least this many times, so 3 keeps a subset of what 1 keeps.
std::set<int> Crashes(uint64_t seed, int times = 1) {
  const SoakSchedule s(seed);
  std::set<int> levels;
  for (int level = 1; level <= 500; ++level)
    if (s.Crashes(level) >= times) levels.insert(level);
  return levels;
}
}  // namespace

TEST(SoakSchedule, CrashesAboutOneLevelInFourSomeThriceAsTheSeedSaysNeverTheFirst) {
  const std::set<int> a = Crashes(7);
  EXPECT_EQ(a, Crashes(7)) << "the same seed makes the same run";
  EXPECT_NE(a, Crashes(8));
  EXPECT_FALSE(a.count(1));
  EXPECT_GT(a.size(), 90u);
  EXPECT_LT(a.size(), 160u);
  // Not all in one stretch: the first and last hundred levels both have some.
  EXPECT_LT(*a.begin(), 100);
  EXPECT_GT(*a.rbegin(), 400);
  const std::set<int> thrice = Crashes(7, 3);
  EXPECT_GT(thrice.size(), 15u);
  EXPECT_LT(thrice.size(), 50u);
}

TEST(SoakSchedule, EachQuestionAlternatesItsAnswerOnItsOwn) {
  SoakSchedule s(1);
  EXPECT_TRUE(s.Revive());
  EXPECT_TRUE(s.TakeUnlock());
  EXPECT_FALSE(s.Revive()) << "Retry after a revive";
  EXPECT_TRUE(s.Revive());
  EXPECT_FALSE(s.TakeUnlock()) << "the unlock's turn did not move with the revives";
  EXPECT_TRUE(s.PlayBonus());
  EXPECT_FALSE(s.PlayBonus());
  EXPECT_TRUE(s.TakeDurability());
  EXPECT_FALSE(s.TakeDurability());
}

TEST(SoakSample, ReadsResidentMemoryFromTheStatusText) {
  struct Case {
    const char* status;
    long kib;
  } cases[] = {{"Name:\tdockrun\nVmPeak:\t  99999 kB\nVmRSS:\t   41234 kB\nRssAnon:\t 1 kB\n", 41234},
               {"VmRSS:\t7 kB", 7},
               {"Name:\tdockrun\nVmSize:\t 5 kB\n", 0}};
  for (const Case& c : cases) EXPECT_EQ(SoakSample::ReadRss(c.status), c.kib) << c.status;
  SoakSample s;
  s.level = 50;
  s.rss_kib = 3;
  // Searching backwards from position 0 is a starts-with test; fields left unset are written as 0.
  EXPECT_EQ(s.Json().rfind("{\"level\":50,\"rss_kib\":3,\"heap_kib\":0,\"objects\":0,", 0), 0u) << s.Json();
}
