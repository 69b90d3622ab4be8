#pragma once
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace engine {
class Canvas;
class GameObject;
class Image;
class Transform;
}  // namespace engine

namespace test {

/// A root object with a Canvas (1080 × 1920 reference, matching width).
engine::Canvas* MakeCanvas(const std::string& name, int sort_order = 0);
/// A child element with a RectTransform anchored at the parent's centre, size in reference units,
/// pivot at its centre, placed at pos from the parent's centre.
engine::GameObject* MakeElement(engine::Transform* parent, const std::string& name, engine::Vector2 pos,
                                engine::Vector2 size);
/// An element with an Image of a colour.
engine::Image* MakeImage(engine::Transform* parent, const std::string& name, engine::Vector2 pos, engine::Vector2 size,
                         engine::Color color = engine::Color::White());

}  // namespace test
