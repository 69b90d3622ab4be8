// The screen reading's geometry: outlines against the UI's rectangles, and why a truck is not framed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "autopilot/ScreenFraming.h"

namespace {

ScreenOutline Outline(std::vector<engine::Vector2> hull) {
  ScreenOutline o;
  o.bounds = {hull[0].x, hull[0].y, hull[0].x, hull[0].y};
  for (const engine::Vector2& p : hull)
    o.bounds = {std::min(o.bounds.x0, p.x), std::min(o.bounds.y0, p.y), std::max(o.bounds.x1, p.x), std::max(o.bounds.y1, p.y)};
  o.hull = std::move(hull);
  return o;
}

TEST(ScreenFraming, AnOutlineOverlapsARectangleOnlyWhereTheyShareArea) {
  // A diamond (counter-clockwise) round (100, 100) reaching 50 each way.
  const ScreenOutline diamond = Outline({{100, 50}, {150, 100}, {100, 150}, {50, 100}});
  const struct {
    ScreenRect rect;
    bool overlaps;
  } cases[] = {
      {{130, 130, 200, 200}, false},  // inside the diamond's bounds, beyond its edge
      {{110, 110, 200, 200}, true},   // over its edge
      {{90, 90, 110, 110}, true},     // inside it
      {{0, 0, 300, 300}, true},       // round it
      {{150, 0, 300, 300}, false},    // touching its corner only
      {{0, 160, 300, 300}, false},    // above it
  };
  for (const auto& c : cases)
    EXPECT_EQ(diamond.Overlaps(c.rect), c.overlaps) << c.rect.x0 << " " << c.rect.y0 << " " << c.rect.x1 << " " << c.rect.y1;
}

TEST(ScreenFraming, ATruckIsFramedInsideTheMiddleEightyPercentUnderNoElement) {
  ScreenFrame frame;
  frame.width = 1000;
  frame.height = 2000;
  frame.ui = {{"truck_control_ui/wheel", {600, 100, 1000, 500}}, {"home_panel/top_bar", {0, 1800, 1000, 1900}}};
  const auto miss = [&](std::vector<engine::Vector2> hull, bool behind = false) {
    frame.truck = {Outline(std::move(hull))};
    frame.truck[0].behind = behind;
    return frame.TruckMiss();
  };
  EXPECT_EQ(miss({{400, 800}, {600, 800}, {600, 1200}, {400, 1200}}), "");
  EXPECT_EQ(miss({{90, 800}, {300, 800}, {300, 1200}, {90, 1200}}), "off the left");
  EXPECT_EQ(miss({{700, 800}, {910, 800}, {910, 1200}, {700, 1200}}), "off the right");
  EXPECT_EQ(miss({{400, 190}, {500, 190}, {500, 400}, {400, 400}}), "off the bottom");
  EXPECT_EQ(miss({{400, 1500}, {500, 1500}, {500, 1810}, {400, 1810}}), "off the top");
  EXPECT_EQ(miss({{500, 300}, {700, 300}, {700, 700}, {500, 700}}), "truck_control_ui/wheel");
  // Turned over the wheel's corner it is under the wheel; turned so that only its bounds reach the
  // corner, it is clear of it.
  EXPECT_EQ(miss({{560, 440}, {600, 400}, {640, 440}, {600, 480}}), "truck_control_ui/wheel");
  EXPECT_EQ(miss({{500, 540}, {560, 480}, {620, 540}, {560, 600}}), "");
  EXPECT_EQ(miss({{400, 800}, {600, 800}, {600, 1200}, {400, 1200}}, true), "behind the camera");
  EXPECT_EQ(frame.CoveredBy({Outline({{650, 450}, {700, 450}, {700, 1850}, {650, 1850}})}),
            (std::vector<std::string>{"truck_control_ui/wheel", "home_panel/top_bar"}));
}

}  // namespace
