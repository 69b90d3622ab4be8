#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/timeline/Animator.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"

using namespace engine;

TEST(Animator, ParametersByNameStartAtTheirDefaultsAndUnknownOnesAreWarnedAbout) {
  test::TestEngine engine;
  auto* animator = engine.world().CreateGameObject("line")->AddComponent<Animator>();
  animator->parameters = {{"blend", "float", 0.25f, false}, {"visible", "bool", 0, true}};
  EXPECT_FLOAT_EQ(animator->GetFloat("blend"), 0.25f);
  EXPECT_TRUE(animator->GetBool("visible"));
  animator->SetFloat("blend", 0.8f);
  animator->SetBool("visible", false);
  EXPECT_FLOAT_EQ(animator->GetFloat("blend"), 0.8f);
  EXPECT_FALSE(animator->GetBool("visible"));

  test::LogCapture log;
  animator->SetFloat("visible", 1);  // a bool, not a float
  EXPECT_FALSE(animator->GetBool("visible"));
  EXPECT_TRUE(log.Contains("parameter 'visible' is a bool, not a float", Log::Level::Warning));
  animator->SetBool("Blend", true);
  EXPECT_TRUE(log.Contains("no bool parameter 'Blend'", Log::Level::Warning));
  EXPECT_FLOAT_EQ(animator->GetFloat("missing"), 0);
}
