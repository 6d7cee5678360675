// Programs built from source on a real GL ES context: a sound pair links, and each way of failing gives no program
// and the one error line that says why (the shader that does not compile, or the link).

#include "engine/render/gl/ShaderProgram.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "TestBase.h"
#include "engine/OffscreenGL.h"

namespace engine {
namespace {

using testing_support::LogCapture;

const char* const VERTEX = R"(
attribute vec2 a_position;
varying vec4 v_color;
void main() {
  v_color = vec4(a_position, 0.0, 1.0);
  gl_Position = vec4(a_position, 0.0, 1.0);
})";

const char* const FRAGMENT = R"(
precision mediump float;
varying vec4 v_color;
void main() { gl_FragColor = v_color; })";

// Compiles alone, but reads a varying the vertex shader does not declare: only the link can refuse it.
const char* const FRAGMENT_UNMATCHED = R"(
precision mediump float;
varying vec4 v_other;
void main() { gl_FragColor = v_other; })";

const char* const BROKEN = "void main() { this is not GLSL }";

class ShaderProgramTest : public testing_support::TestBase {};

TEST_F(ShaderProgramTest, BuildsASoundPairAndSaysWhyAnyOtherFails) {
  ASSERT_NE(testing::offscreenGL(), nullptr);
  struct Case {
    const char* name;
    const char* vertex;
    const char* fragment;
    bool builds;
    int compileLines;
    int linkLines;
  };
  const Case cases[] = {
      {"sound pair", VERTEX, FRAGMENT, true, 0, 0},
      {"vertex shader does not compile", BROKEN, FRAGMENT, false, 1, 0},
      {"fragment shader does not compile", VERTEX, BROKEN, false, 1, 0},
      {"neither compiles", BROKEN, BROKEN, false, 2, 0},
      {"both compile, the link fails", VERTEX, FRAGMENT_UNMATCHED, false, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    const uint32_t id = linkProgram({c.vertex, c.fragment, {{"a_position", 0}}});
    EXPECT_EQ(id != 0, c.builds);
    EXPECT_EQ(log.count("shader does not compile"), c.compileLines);
    EXPECT_EQ(log.count("shader program does not link"), c.linkLines);
    EXPECT_EQ(log.lines.size(), size_t(c.compileLines + c.linkLines)) << "no other line";
    if (id) {
      GLint linked = GL_FALSE;
      glGetProgramiv(id, GL_LINK_STATUS, &linked);
      EXPECT_EQ(linked, GL_TRUE);
      glDeleteProgram(id);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  }
}

}  // namespace
}  // namespace engine
