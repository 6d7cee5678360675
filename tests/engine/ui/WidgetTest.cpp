// UI widgets driven through the real event dispatcher: which touches a widget claims, the phases and clicks it
// reports, press feedback of buttons, and size-change notification.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestBase.h"
#include "engine/NodeTestSupport.h"
#include "engine/event/EventDispatcher.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Widget.h"

namespace engine {
namespace {

// Released after each test: the objects they create and every singleton they touch.
class WidgetSize : public testing_support::TestBase {};

using ui::Widget;
using Phase = Widget::TouchEventType;

const char* phaseName(Phase p) {
  // There is no default label, so a value outside the four reaches the "?" after the switch. The
  // expected logs in the tests are spelled with these names.
  switch (p) {
    case Phase::BEGAN: return "BEGAN";
    case Phase::MOVED: return "MOVED";
    case Phase::ENDED: return "ENDED";
    case Phase::CANCELED: return "CANCELED";
  }
  return "?";
}

// Records touch phases and clicks as one string, e.g. "BEGAN MOVED ENDED click".
struct Recorder {
  std::string log;
  // The listeners hold a plain pointer to this recorder, so the widget must get no touch through
  // them after the recorder is gone.
  void attach(Widget* widget) {
    widget->addTouchEventListener([this](Ref*, Phase p) { add(phaseName(p)); });
    widget->addClickEventListener([this](Ref*) { add("click"); });
  }
  // The space goes in front of each word but the first: "BEGAN" and then "click" give "BEGAN
  // click", and a log without events stays empty.
  void add(const char* what) { log += log.empty() ? what : std::string(" ") + what; }
};

class WidgetTouch : public testing::SceneFixture {
protected:
  // A touch-enabled widget covering (50, 50)–(150, 100) in the window.
  Widget* makeWidget(Node* parent = nullptr) {
    Widget* widget = Widget::create();
    // Anchored at its lower-left corner, the widget starts at its position: x runs from 50 to 50 +
    // 100, y from 50 to 50 + 50.
    widget->setAnchorPoint(Vec2(0, 0));
    widget->setPosition(50, 50);
    widget->setContentSize(Size(100, 50));
    widget->setTouchEnabled(true);
    (parent ? parent : scene)->addChild(widget);
    return widget;
  }
};

struct TouchStep {
  char phase;  // 'b'egan, 'm'oved, 'e'nded, 'c'ancelled
  Vec2 at;
};

// Sends each step with touch id 0, so a list tells the story of one finger. A letter other than b,
// m or e is sent as a cancel.
void play(EventDispatcher* dispatcher, const std::vector<TouchStep>& steps) {
  for (const TouchStep& s : steps) {
    switch (s.phase) {
      case 'b': dispatcher->dispatchTouchBegan(0, s.at); break;
      case 'm': dispatcher->dispatchTouchMoved(0, s.at); break;
      case 'e': dispatcher->dispatchTouchEnded(0, s.at); break;
      default: dispatcher->dispatchTouchCancelled(0, s.at); break;
    }
  }
}

TEST_F(WidgetTouch, ClickOnlyWhenTheTouchEndsInside) {
  struct Case {
    const char* name;
    std::vector<TouchStep> steps;
    const char* expected;
  };
  // The first two points are both inside but far apart: a finger may travel within the widget, or
  // out and back, and still click as long as it begins and ends inside.
  const Vec2 in(60, 60), in2(140, 95), out(200, 200);
  const Case cases[] = {
      {"tap inside", {{'b', in}, {'e', in2}}, "BEGAN ENDED click"},
      {"ends outside", {{'b', in}, {'e', out}}, "BEGAN CANCELED"},
      {"begins outside", {{'b', out}, {'e', in}}, ""},
      {"leaves and comes back", {{'b', in}, {'m', out}, {'m', in2}, {'e', in2}}, "BEGAN MOVED MOVED ENDED click"},
      {"cancelled by the system", {{'b', in}, {'c', in}}, "BEGAN CANCELED"},
      {"edge counts as inside", {{'b', Vec2(50, 50)}, {'e', Vec2(150, 100)}}, "BEGAN ENDED click"},
  };
  // One widget serves all cases in turn, so state left over from one touch would show up in the
  // next.
  Widget* widget = makeWidget();
  for (const Case& c : cases) {
    Recorder recorder;
    recorder.attach(widget);
    play(dispatcher(), c.steps);
    EXPECT_EQ(recorder.log, c.expected) << c.name;
    // The highlight has to be gone after a cancel as well as after a click.
    EXPECT_FALSE(widget->isHighlighted()) << c.name;
  }
}

TEST_F(WidgetTouch, IgnoredWhenDisabledHiddenOrTouchDisabled) {
  struct Case {
    const char* name;
    std::function<void(Widget*, Node*)> setUp;
  };
  const Case cases[] = {
      {"disabled", [](Widget* w, Node*) { w->setEnabled(false); }},
      {"hidden", [](Widget* w, Node*) { w->setVisible(false); }},
      {"hidden ancestor", [](Widget*, Node* parent) { parent->setVisible(false); }},
      {"touch disabled", [](Widget* w, Node*) { w->setTouchEnabled(false); }},
  };
  for (const Case& c : cases) {
    Node* parent = Node::create();
    scene->addChild(parent);
    Widget* widget = makeWidget(parent);
    c.setUp(widget, parent);
    Recorder recorder;
    recorder.attach(widget);
    // The point is inside the widget, so without the case's change this would log a full click.
    // The empty log also rules out a lone BEGAN or CANCELED.
    play(dispatcher(), {{'b', Vec2(60, 60)}, {'e', Vec2(60, 60)}});
    EXPECT_EQ(recorder.log, "") << c.name;
    // Takes this widget away before its recorder goes out of scope and before the next case puts
    // another one in the same place.
    scene->removeChild(parent);
  }
}

TEST_F(WidgetTouch, HitTestFollowsTheTransform) {
  Node* parent = Node::create();
  parent->setScale(2);
  scene->addChild(parent);
  Widget* widget = makeWidget(parent);  // now covers (100, 100)–(300, 200)
  EXPECT_TRUE(widget->hitTest(Vec2(250, 150)));
  // Inside the unscaled rectangle but short of the scaled one, so a hit test that ignored the
  // parent would fail here.
  EXPECT_FALSE(widget->hitTest(Vec2(60, 60)));
  // In the parent's space the width now points down from (50, 50), giving x 50 to 100 and y -50 to
  // 50; the parent's scale doubles both.
  widget->setRotation(90);  // clockwise about its lower-left corner: x ∈ [100, 200], y ∈ [-100, 100]
  EXPECT_TRUE(widget->hitTest(Vec2(150, 50)));
  // This point was a hit before the turn.
  EXPECT_FALSE(widget->hitTest(Vec2(250, 150)));
  // Scaled to nothing, it covers no point (not even its own origin).
  widget->setRotation(0);
  // A zero scale has no inverse, so a window point cannot be mapped back into the widget. The
  // first point tried is the spot it shrinks to, 50 * 2 in each direction.
  widget->setScale(0);
  EXPECT_FALSE(widget->hitTest(Vec2(100, 100)));
  EXPECT_FALSE(widget->hitTest(Vec2(0, 0)));
}

TEST_F(WidgetTouch, FrontWidgetSwallowsTheTouch) {
  Widget* back = makeWidget();
  // Same rectangle and same parent: the widget added later lies in front.
  Widget* front = makeWidget();
  Recorder backLog, frontLog;
  backLog.attach(back);
  frontLog.attach(front);
  play(dispatcher(), {{'b', Vec2(60, 60)}, {'e', Vec2(60, 60)}});
  EXPECT_EQ(frontLog.log, "BEGAN ENDED click");
  // Not even a BEGAN reaches the widget behind.
  EXPECT_EQ(backLog.log, "");
}

TEST_F(WidgetTouch, ClickCallbackMayRemoveTheWidget) {
  Widget* widget = makeWidget();
  int clicks = 0;
  // The scene lets go of the widget while its own touch is still being delivered, so the code that
  // called this must cope with the widget leaving the tree under it.
  widget->addClickEventListener([&](Ref* sender) {
    ++clicks;
    static_cast<Node*>(sender)->removeFromParent();
  });
  play(dispatcher(), {{'b', Vec2(60, 60)}, {'e', Vec2(60, 60)}});
  frames(1);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(scene->getChildrenCount(), 0u);
}

class SizeRecorder : public Widget {
public:
  static SizeRecorder* create() {
    auto* widget = new SizeRecorder();
    widget->init();
    widget->autorelease();
    return widget;
  }
  int changes = 0;

protected:
  void onSizeChanged() override { ++changes; }
};

TEST_F(WidgetSize, OnSizeChangedRunsWhenTheSizeChanges) {
  // The widget is autoreleased and never added to a scene, so the RefPtr is what holds it through
  // the test.
  RefPtr<SizeRecorder> widget(SizeRecorder::create());
  widget->setContentSize(Size(10, 10));
  widget->setContentSize(Size(10, 10));
  widget->setContentSize(Size(20, 10));
  // The first 10 by 10 counts one, its repeat none, and 20 by 10 one more although only the width
  // differs.
  EXPECT_EQ(widget->changes, 2);
}

class ButtonPress : public testing::SceneFixture {
protected:
  // The images share one size and differ in colour. They are written anew for each test, because
  // gtest builds a fresh fixture object each time.
  std::string normal = testing::writeSolidPng("button-normal.png", 80, 40, Color4B(255, 255, 255, 255));
  std::string pressed = testing::writeSolidPng("button-pressed.png", 80, 40, Color4B(255, 0, 0, 255));
  std::string disabled = testing::writeSolidPng("button-disabled.png", 80, 40, Color4B(128, 128, 128, 255));
};

TEST_F(ButtonPress, ZoomsTheImageWhilePressedWithoutAPressedImage) {
  struct Case {
    float zoom;
    float pressedScale;
  };
  // The pressed scale is 1 + zoom: 1 + 0.1 = 1.1, 1 - 0.05 = 0.95, and a zoom of 0 leaves the
  // image at 1.
  const Case cases[] = {{0.1f, 1.1f}, {-0.05f, 0.95f}, {0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zoom);
    ui::Button* button = ui::Button::create(normal);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getContentSize(), Size(80, 40));
    button->setZoomScale(c.zoom);
    button->setPosition(128, 128);  // anchor (0.5, 0.5): 88..168 × 108..148
    scene->addChild(button);
    dispatcher()->dispatchTouchBegan(0, Vec2(100, 120));
    EXPECT_FLOAT_EQ(button->getRendererNormal()->getScaleX(), c.pressedScale);
    EXPECT_TRUE(button->getRendererNormal()->isVisible());
    // A move inside the button must leave the scale alone; the zoom may not be added a second
    // time.
    dispatcher()->dispatchTouchMoved(0, Vec2(101, 121));
    EXPECT_FLOAT_EQ(button->getRendererNormal()->getScaleX(), c.pressedScale);
    dispatcher()->dispatchTouchEnded(0, Vec2(101, 121));
    EXPECT_FLOAT_EQ(button->getRendererNormal()->getScaleX(), 1);
    // The next case puts its button in the same place, so this one has to go first.
    button->removeFromParent();
  }
}

TEST_F(ButtonPress, ShowsThePressedAndDisabledImages) {
  ui::Button* button = ui::Button::create(normal, pressed, disabled);
  button->setPosition(128, 128);
  scene->addChild(button);
  EXPECT_TRUE(button->getRendererNormal()->isVisible());
  EXPECT_FALSE(button->getRendererClicked()->isVisible());
  dispatcher()->dispatchTouchBegan(0, Vec2(128, 128));
  EXPECT_FALSE(button->getRendererNormal()->isVisible());
  EXPECT_TRUE(button->getRendererClicked()->isVisible());
  EXPECT_FLOAT_EQ(button->getRendererClicked()->getScaleX(), 1);  // the pressed action is off by default
  dispatcher()->dispatchTouchCancelled(0, Vec2(128, 128));
  EXPECT_TRUE(button->getRendererNormal()->isVisible());

  button->setEnabled(false);
  EXPECT_TRUE(button->getRendererDisabled()->isVisible());
  EXPECT_FALSE(button->getRendererNormal()->isVisible());
  int clicks = 0;
  // The listener stays for both taps: the click of the second shows that the first was held back
  // by the disabled state and not by a missing listener.
  button->addClickEventListener([&](Ref*) { ++clicks; });
  play(dispatcher(), {{'b', Vec2(128, 128)}, {'e', Vec2(128, 128)}});
  EXPECT_EQ(clicks, 0);
  button->setEnabled(true);
  play(dispatcher(), {{'b', Vec2(128, 128)}, {'e', Vec2(128, 128)}});
  EXPECT_EQ(clicks, 1);
}

// The release hook a toggle button overrides runs on a release inside only, after the base's handling.
class ReleaseRecorder : public ui::Button {
public:
  static ReleaseRecorder* create(const std::string& image) {
    auto* button = new ReleaseRecorder();
    button->init(image, "", "");
    button->autorelease();
    return button;
  }
  std::vector<std::string> order;

protected:
  void releaseUpEvent() override {
    // The base goes first, so whatever it does on a release is over before the entry is added.
    ui::Button::releaseUpEvent();
    order.push_back("released");
  }
};

TEST_F(ButtonPress, ReleaseHookRunsAfterTheClickOnlyForReleasesInside) {
  ReleaseRecorder* button = ReleaseRecorder::create(normal);
  button->setPosition(128, 128);
  // The click and the hook write into one vector, which makes their order comparable.
  button->addClickEventListener([button](Ref*) { button->order.push_back("click"); });
  scene->addChild(button);
  // The touch ends outside the button's 88 to 168 by 108 to 148, so neither the click nor the hook
  // may run.
  play(dispatcher(), {{'b', Vec2(128, 128)}, {'e', Vec2(250, 250)}});
  EXPECT_TRUE(button->order.empty());
  play(dispatcher(), {{'b', Vec2(128, 128)}, {'e', Vec2(128, 128)}});
  EXPECT_EQ(button->order, (std::vector<std::string>{"click", "released"}));
}

}  // namespace
}  // namespace engine
