#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

/// The 24 control points of the animated prediction line, as fixed fields that the line's animator
/// writes every frame. Only x and z are drawn.
class ExecuteSetLine : public engine::Component {
 public:
  static constexpr int kPointCount = 24;
  std::string_view TypeName() const override { return "ExecuteSetLine"; }

  engine::Vector3 line_01, line_02, line_03, line_04, line_05, line_06, line_07, line_08, line_09, line_10, line_11,
      line_12, line_13, line_14, line_15, line_16, line_17, line_18, line_19, line_20, line_21, line_22, line_23, line_24;

  /// Point i, 0 to 23 (line_01 is point 0); throws std::out_of_range outside.
  engine::Vector3& Point(int i);
  /// The point field of that name ("line_01" ... "line_24"), or null.
  engine::Vector3* Field(const std::string& name);

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
};
