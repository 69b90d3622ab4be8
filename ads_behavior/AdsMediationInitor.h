#pragma once
#include <string>

#include "engine/core/Component.h"

/// Starts the ad-mediation SDK at launch and announces its readiness with the bulletin
/// "ads_system_max_init_success", so the mediation module hears it even if it loads later.
class AdsMediationInitor : public engine::Component {
 public:
  /// The ad-mediation SDK key (a secret: never logged).
  std::string sdk_key;

 protected:
  engine::ParentFieldsReflected ReflectFields(engine::FieldVisitor& v) override;
  void Start() override;
  void OnDestroy() override;

 private:
  int subscription_ = 0;
};
