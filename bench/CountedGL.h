/* The GL ES 2 entry points a frame of the renderer uses, as X(return type, name, parameters, arguments), for the
 * call-counting wrappers of bench_fill and of the preloadable counter (GLCallCount.c). Valid C and C++. */
#ifndef TRESSMOOR_BENCH_COUNTED_GL_H
#define TRESSMOOR_BENCH_COUNTED_GL_H

#include <GLES2/gl2.h>

/* Expands X once for each listed GL function, with nothing between the entries, so the X passed in
   must produce a complete piece of code by itself. Parameters and arguments come in their own
   parentheses, which keeps their commas inside one macro argument and lets X paste them straight
   after a name. In bench_fill the glClear entry becomes a function taking (GLbitfield a) that adds
   one to the counter and calls the library's glClear with (a). The names in both lists must
   therefore match, in the same order. A function without an entry, such as glFinish, gets no
   wrapper and isn't counted. */
#define COUNTED_GL_FUNCTIONS(X)                                                                        \
  X(void, glActiveTexture, (GLenum a), (a))                                                            \
  X(void, glBindBuffer, (GLenum a, GLuint b), (a, b))                                                  \
  X(void, glBindFramebuffer, (GLenum a, GLuint b), (a, b))                                             \
  X(void, glBindTexture, (GLenum a, GLuint b), (a, b))                                                 \
  X(void, glBlendFunc, (GLenum a, GLenum b), (a, b))                                                   \
  X(void, glBufferData, (GLenum a, GLsizeiptr b, const void* c, GLenum d), (a, b, c, d))               \
  X(void, glClear, (GLbitfield a), (a))                                                                \
  X(void, glClearColor, (GLfloat a, GLfloat b, GLfloat c, GLfloat d), (a, b, c, d))                    \
  X(void, glClearStencil, (GLint a), (a))                                                              \
  X(void, glColorMask, (GLboolean a, GLboolean b, GLboolean c, GLboolean d), (a, b, c, d))             \
  X(void, glDisable, (GLenum a), (a))                                                                  \
  X(void, glDrawElements, (GLenum a, GLsizei b, GLenum c, const void* d), (a, b, c, d))                \
  X(void, glEnable, (GLenum a), (a))                                                                   \
  X(void, glEnableVertexAttribArray, (GLuint a), (a))                                                  \
  X(void, glScissor, (GLint a, GLint b, GLsizei c, GLsizei d), (a, b, c, d))                           \
  X(void, glStencilFunc, (GLenum a, GLint b, GLuint c), (a, b, c))                                     \
  X(void, glStencilMask, (GLuint a), (a))                                                              \
  X(void, glStencilOp, (GLenum a, GLenum b, GLenum c), (a, b, c))                                      \
  X(void, glUniform1f, (GLint a, GLfloat b), (a, b))                                                   \
  X(void, glUniform4fv, (GLint a, GLsizei b, const GLfloat* c), (a, b, c))                             \
  X(void, glUseProgram, (GLuint a), (a))                                                               \
  X(void, glVertexAttribPointer, (GLuint a, GLint b, GLenum c, GLboolean d, GLsizei e, const void* f), \
    (a, b, c, d, e, f))                                                                                \
  X(void, glViewport, (GLint a, GLint b, GLsizei c, GLsizei d), (a, b, c, d))

#endif
