// Compiled, not run: each misuse of a typed name must fail to compile (the CTest entries expect the
// compiler to refuse it), and the correct use beside them must compile.
#include "runtime/WireCalls.h"

namespace {
struct Names {
  static constexpr NamedFunction<void, float, float> set_motor_steering{"truck_control_system", "set_motor_steering"};
  static constexpr NamedMessage<float> steering{"PlayerLineSteering"};
  static constexpr NamedMessage<float, bool> turned{"turned"};
};
struct Handler {
  void OnSteering(float) {}
  void OnText(const std::string&) {}
  void OnAny() {}
  void OnAngle(const float&) {}
};
}  // namespace

void Use(APIFunctionTable& table, MsgSystem& bus, Handler* h) {
#if defined(WIRE_CORRECT)
  Call(Names::set_motor_steering, 0.5f, -1.0f);
  table.Add(Names::set_motor_steering, [](float, float) {});
  Send(Names::steering, 12.0f);
  RegistReceiver(bus, Names::steering, h, &Handler::OnSteering);
  RegistReceiver(bus, Names::steering, h, &Handler::OnAngle);
  RegistReceiver(bus, Names::turned, h, &Handler::OnAny);
#elif defined(WIRE_WRONG_TYPE)
  Call(Names::set_motor_steering, "fast", 1.0f);
#elif defined(WIRE_WRONG_COUNT)
  Call(Names::set_motor_steering, 0.5f);
#elif defined(WIRE_NARROWING)
  Call(Names::set_motor_steering, 0.5, 1.0);  // doubles: the wire carries 32-bit floats
#elif defined(WIRE_WRONG_HANDLER)
  table.Add(Names::set_motor_steering, [](bool) {});
#elif defined(WIRE_WRONG_RECEIVER)
  RegistReceiver(bus, Names::steering, h, &Handler::OnText);
#elif defined(WIRE_PART_OF_THE_CONTENT)
  RegistReceiver(bus, Names::turned, h, &Handler::OnSteering);  // a method takes all of it or nothing
#elif defined(WIRE_WRONG_MESSAGE)
  Send(Names::steering, true, 1.0f);
#endif
  (void)table;
  (void)bus;
  (void)h;
}
