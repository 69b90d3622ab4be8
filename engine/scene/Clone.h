#pragma once

namespace engine {

class GameObject;
class Transform;

/// Copies an existing object with its children and components under parent (or as a root of the
/// active scene), keeping the original's local placement and active flags. Fields are copied through
/// each class's reflection; references into the copied tree are remapped to the copy, references
/// outside it are kept. Components wake after the whole copy exists. Throws std::invalid_argument
/// naming a component class that is not registered (nothing is left behind).
GameObject* Clone(const GameObject& original, Transform* parent = nullptr);

}  // namespace engine
