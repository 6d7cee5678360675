#include "engine/platform/web/GLViewWeb.h"

#include <GLES2/gl2.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstring>
#include <new>

#include "engine/base/Log.h"
#include "engine/event/EventKeyboard.h"
#include "engine/render/gl/WindowRenderer.h"
#include "engine/scene/Director.h"
#include "engine/storage/FileUtils.h"

namespace engine {

namespace {

// The canvas's top-left corner in the page's viewport (CSS pixels), for events read on the whole window.
EM_JS(void, tressmoor_canvas_origin, (const char* selector, double* out), {
  var canvas = document.querySelector(UTF8ToString(selector));
  var rect = canvas ? canvas.getBoundingClientRect() : {left : 0, top : 0};
  HEAPF64[out >> 3] = rect.left;
  HEAPF64[(out >> 3) + 1] = rect.top;
});

GLViewWeb* viewOf(void* userData) { return static_cast<GLViewWeb*>(userData); }

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* event, void* userData) {
  GLViewWeb* view = viewOf(userData);
  for (int i = 0; i < event->numTouches; ++i) {
    const EmscriptenTouchPoint& touch = event->touches[i];
    if (!touch.isChanged) continue;
    const float x = float(touch.targetX), y = float(touch.targetY);
    switch (type) {
      case EMSCRIPTEN_EVENT_TOUCHSTART: view->touchBegan(touch.identifier, x, y); break;
      case EMSCRIPTEN_EVENT_TOUCHMOVE: view->touchMoved(touch.identifier, x, y); break;
      default: view->touchEnded(touch.identifier, x, y); break;
    }
  }
  // Handled: the browser neither scrolls nor makes mouse events of the touch.
  return EM_TRUE;
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* event, void* userData) {
  GLViewWeb* view = viewOf(userData);
  if (event->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
  double origin[2] = {0, 0};
  tressmoor_canvas_origin(view->canvasSelector().c_str(), origin);
  const float x = float(event->clientX - origin[0]), y = float(event->clientY - origin[1]);
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN: view->mouseDown(x, y); return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSEMOVE: view->mouseMoved(x, y); return EM_FALSE;
    default: view->mouseUp(x, y); return EM_FALSE;
  }
}

bool isBackKey(const EmscriptenKeyboardEvent* event) {
  return std::strcmp(event->key, "Escape") == 0 || std::strcmp(event->key, "Backspace") == 0;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* event, void*) {
  if (!isBackKey(event)) return EM_FALSE;
  // Held keys repeat; the back key is one press.
  if (!event->repeat) {
    Director::getInstance()->queueKey(EventKeyboard::KeyCode::KEY_BACK, type == EMSCRIPTEN_EVENT_KEYDOWN);
  }
  // Backspace would otherwise go back in the browser's history.
  return EM_TRUE;
}

EM_BOOL onResize(int, const EmscriptenUiEvent*, void* userData) {
  viewOf(userData)->updateFrameSize();
  return EM_FALSE;
}

EM_BOOL onOrientation(int, const EmscriptenOrientationChangeEvent*, void* userData) {
  viewOf(userData)->updateFrameSize();
  return EM_FALSE;
}

EM_BOOL onFullscreen(int, const EmscriptenFullscreenChangeEvent*, void* userData) {
  viewOf(userData)->updateFrameSize();
  return EM_FALSE;
}

EM_BOOL onContextLost(int, const void*, void*) {
  log::warn("Web: the browser took the WebGL context away; nothing is drawn until it gives it back");
  // Handled: the browser may give the context back (it does not without this).
  return EM_TRUE;
}

EM_BOOL onContextRestored(int, const void*, void* userData) {
  viewOf(userData)->contextRestored();
  return EM_FALSE;
}

}  // namespace

GLViewWeb* GLViewWeb::create(const std::string& name, const Options& options) {
  auto* view = new (std::nothrow) GLViewWeb();
  if (view && view->open(name, options)) {
    view->autorelease();
    return view;
  }
  delete view;
  return nullptr;
}

bool GLViewWeb::open(const std::string& name, const Options& options) {
  _options = options;
  _viewName = name;
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 1;
  attrs.minorVersion = 0;
  attrs.alpha = EM_FALSE;
  attrs.depth = EM_TRUE;
  attrs.stencil = EM_TRUE;
  attrs.antialias = EM_FALSE;
  attrs.premultipliedAlpha = EM_TRUE;
  attrs.preserveDrawingBuffer = EM_FALSE;
  // The renderer uses plain WebGL 1 (16-bit indices, no vertex arrays, no mipmaps, no program binaries here), and
  // turning every extension on costs tens of milliseconds before the first frame.
  attrs.enableExtensionsByDefault = EM_FALSE;
  // The page may have made this context already while the program downloaded (web/page.js asks for these same
  // attributes on this canvas): the canvas then hands that one over.
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(options.canvas.c_str(), &attrs);
  if (context <= 0) {
    log::error("Web: the browser gives no WebGL 1 context on %s (error %d); nothing can be drawn",
               options.canvas.c_str(), int(context));
    return false;
  }
  _context = int(context);
  emscripten_webgl_make_context_current(context);
  // WebGL gives a stencil buffer of at least 8 bits when it gives one at all. The attributes are the browser's
  // answer at hand; a GL query here would wait for the GPU process, which is still busy with the page then.
  EmscriptenWebGLContextAttributes actual;
  if (emscripten_webgl_get_context_attributes(context, &actual) == EMSCRIPTEN_RESULT_SUCCESS && !actual.stencil) {
    log::warn("Web: the WebGL context has no stencil buffer; clipped parts of the picture show whole");
  }
  _open = true;
  updateFrameSize();
  makeRenderer();
  if (options.interactive) setInputCallbacks(true);
  emscripten_set_webglcontextlost_callback(options.canvas.c_str(), this, EM_FALSE, onContextLost);
  emscripten_set_webglcontextrestored_callback(options.canvas.c_str(), this, EM_FALSE, onContextRestored);
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, onResize);
  emscripten_set_orientationchange_callback(this, EM_FALSE, onOrientation);
  emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_FALSE, onFullscreen);
  return true;
}

void GLViewWeb::makeRenderer() {
  auto renderer = std::make_unique<WindowRenderer>(_frameOrigin, FileUtils::getInstance()->getCachePath());
  if (!renderer->isValid()) log::error("Web: the WebGL renderer could not start; nothing will be drawn");
  Director::getInstance()->setRenderer(std::move(renderer));
}

void GLViewWeb::contextRestored() {
  // Everything the old context held is gone: a new renderer, on which textures make their GL objects again when
  // next drawn (images from files are decoded again, as for any new renderer).
  emscripten_webgl_make_context_current(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE(_context));
  makeRenderer();
  log::info("Web: the WebGL context is back; drawing again");
}

void GLViewWeb::setInputCallbacks(bool on) {
  const char* canvas = _options.canvas.c_str();
  void* user = on ? this : nullptr;
  const auto touch = on ? onTouch : nullptr;
  const auto mouse = on ? onMouse : nullptr;
  const auto key = on ? onKey : nullptr;
  emscripten_set_touchstart_callback(canvas, user, EM_FALSE, touch);
  emscripten_set_touchmove_callback(canvas, user, EM_FALSE, touch);
  emscripten_set_touchend_callback(canvas, user, EM_FALSE, touch);
  emscripten_set_touchcancel_callback(canvas, user, EM_FALSE, touch);
  // The press starts on the canvas; moves and the release are followed on the whole window, so a release outside
  // the canvas still ends the touch.
  emscripten_set_mousedown_callback(canvas, user, EM_FALSE, mouse);
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, user, EM_FALSE, mouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, user, EM_FALSE, mouse);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, user, EM_FALSE, key);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, user, EM_FALSE, key);
}

GLViewWeb::~GLViewWeb() {
  const char* canvas = _options.canvas.c_str();
  setInputCallbacks(false);
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
  emscripten_set_orientationchange_callback(nullptr, EM_FALSE, nullptr);
  emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, nullptr);
  emscripten_set_webglcontextlost_callback(canvas, nullptr, EM_FALSE, nullptr);
  emscripten_set_webglcontextrestored_callback(canvas, nullptr, EM_FALSE, nullptr);
  // The renderer's GL objects go with the context; what outlives it skips its GL calls (no current context).
  if (_context > 0) emscripten_webgl_destroy_context(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE(_context));
}

void GLViewWeb::updateFrameSize() {
  double cssWidth = 0, cssHeight = 0;
  emscripten_get_element_css_size(_options.canvas.c_str(), &cssWidth, &cssHeight);
  int width = _options.fixedWidth, height = _options.fixedHeight;
  if (width <= 0 || height <= 0) {
    const double ratio = emscripten_get_device_pixel_ratio() > 0 ? emscripten_get_device_pixel_ratio() : 1;
    width = int(std::lround(cssWidth * ratio));
    height = int(std::lround(cssHeight * ratio));
  }
  if (width <= 0 || height <= 0) return;  // not laid out yet (a hidden iframe): the next resize lays it out
  int current = 0, currentHeight = 0;
  emscripten_get_canvas_element_size(_options.canvas.c_str(), &current, &currentHeight);
  if (current != width || currentHeight != height) {
    emscripten_set_canvas_element_size(_options.canvas.c_str(), width, height);
  }
  _cssSize = Size(cssWidth > 0 ? float(cssWidth) : float(width), cssHeight > 0 ? float(cssHeight) : float(height));
  _drawable = Size(float(width), float(height));
  *_frameOrigin = layOutInDrawable(_drawable);
}

void GLViewWeb::pollEvents() {
  // The application sets its design resolution after the view opened: the frame follows it.
  if (designChangedSinceLayout()) updateFrameSize();
}

void GLViewWeb::setViewName(const std::string& name) { _viewName = name; }

Vec2 GLViewWeb::canvasToDesign(float cssX, float cssY) const {
  // The viewport is that of the frame; in the drawing buffer it starts at the frame's origin.
  Rect viewport = getViewportRect();
  viewport.origin = Vec2(viewport.origin.x + _frameOrigin->x, viewport.origin.y + _frameOrigin->y);
  return windowPointToDesign(Vec2(cssX, cssY), _cssSize, _drawable, viewport, getScaleX(), getScaleY(),
                             getVisibleOrigin());
}

void GLViewWeb::touchBegan(long identifier, float cssX, float cssY) {
  // A touch the browser reports again as begun (it lost the end of the last one) starts afresh under its old id.
  const int id = _fingers.idFor(identifier, true, _mouseDown);
  Director::getInstance()->queueTouch(Director::TouchPhase::Began, id, canvasToDesign(cssX, cssY));
}

void GLViewWeb::touchMoved(long identifier, float cssX, float cssY) {
  const int id = _fingers.idFor(identifier, false, _mouseDown);
  if (id >= 0) Director::getInstance()->queueTouch(Director::TouchPhase::Moved, id, canvasToDesign(cssX, cssY));
}

void GLViewWeb::touchEnded(long identifier, float cssX, float cssY) {
  const int id = _fingers.idFor(identifier, false, _mouseDown);
  if (id < 0) return;
  Director::getInstance()->queueTouch(Director::TouchPhase::Ended, id, canvasToDesign(cssX, cssY));
  _fingers.release(identifier);
}

void GLViewWeb::mouseDown(float cssX, float cssY) {
  if (_mouseDown) return;
  _mouseDown = true;
  Director::getInstance()->queueTouch(Director::TouchPhase::Began, 0, canvasToDesign(cssX, cssY));
}

void GLViewWeb::mouseMoved(float cssX, float cssY) {
  if (_mouseDown) Director::getInstance()->queueTouch(Director::TouchPhase::Moved, 0, canvasToDesign(cssX, cssY));
}

void GLViewWeb::mouseUp(float cssX, float cssY) {
  if (!_mouseDown) return;
  _mouseDown = false;
  Director::getInstance()->queueTouch(Director::TouchPhase::Ended, 0, canvasToDesign(cssX, cssY));
}

}  // namespace engine
