#pragma once

namespace engine {

/// Compiles a vertex and a fragment shader body (without a #version line: the right one for
/// desktop GL 3.3 core or GLES 3 is put in front) and links them; throws std::runtime_error with
/// the driver's log, naming who asked. Needs a current GL context. Returns the program name.
unsigned CompileShaderProgram(const char* vertex_body, const char* fragment_body, const char* who);

}  // namespace engine
