// The splash's timing and single switch (also with assets that arrive after the start), the title's stage, its start
// sweep and slide, the update notice when everything is cleared, the back key's exit alert, the hidden credits area and
// the settings switch; textures of a left scene being released and loaded again.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "ScreensFixture.h"
#include "TempFolder.h"
#include "app/MainScene.h"
#include "app/SplashScene.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Transition.h"
#include "game/Customer.h"
#include "game/Database.h"
#include "game/GameManager.h"
#include "game/GameView.h"
#include "library/QMToggleButton.h"
#include "popups/CreditPopup.h"
#include "popups/ExitAlertPopup.h"
#include "popups/SettingPopup.h"

using around_test::ScreensTest;
using engine::Vec2;

namespace {

class TitleTest : public ScreensTest {
protected:
  MainScene* title() { return dynamic_cast<MainScene*>(SceneManager::getScene()); }
  engine::Node* clipper() { return title()->getChildByTag(MainScene::TAG_CLIPPER); }
};

}  // namespace

TEST_F(TitleTest, TheTitleFollowsTheLogoOnceBetweenThreeAndAHalfAndThreeFiftyFiveSeconds) {
  SceneManager::getInstance()->replace(SceneType::SPLASH);
  auto* splash = dynamic_cast<SplashScene*>(SceneManager::getScene());
  ASSERT_NE(splash, nullptr);
  // Loading ran while the splash was built, long before the logo ends.
  EXPECT_TRUE(splash->isLoginCompleted());
  const float seconds = advanceUntil(SceneType::MAIN, 5.0f);
  EXPECT_GE(seconds, 3.5f - 1e-4f);
  EXPECT_LE(seconds, 3.55f + 1e-4f);
  auto* title = SceneManager::getScene();
  advance(1.0f);
  EXPECT_EQ(SceneManager::getScene(), title) << "one title";
  EXPECT_EQ(analyticsCount("\"screen\":\"splash\""), 1);
  EXPECT_EQ(analyticsCount("\"screen\":\"main\""), 1);
}

// Where the assets arrive in parts (the web page mounts its later packages while the logo plays), the splash
// preloads the sounds and loads the content once their files are in, switches once the logo and the loading are
// done, and says that it waits only when the logo is done before the assets are. The stages drawn at the loading
// have the shipped backgrounds (found only once the files are in).
TEST_F(TitleTest, WithAssetsArrivingLaterTheSplashWaitsForThemAfterTheLogo) {
  struct Case {
    const char* name;
    float arrivesAt;  // seconds after the splash opens
    float switchFrom, switchTo;
    std::vector<bool> notices;  // what the platform hears of the waiting
  };
  const Case cases[] = {
      {"before the logo ends", 1.0f, 3.5f, 3.55f, {}},
      {"after the logo ends", 6.0f, 6.0f, 6.05f, {true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Until they arrive, the assets are those of the web build's first package: no images of the title or of play.
    testing_support::TempFolder partial;
    for (const char* folder : {"config", "content/data", "images/splash", "images/host", "fonts", "sounds"}) {
      std::filesystem::create_directories(std::filesystem::path(partial.file(folder)).parent_path());
      std::filesystem::create_directory_symlink(std::string(TRESSMOOR_DEFAULT_ASSETS_DIR) + "/" + folder,
                                                partial.file(folder));
    }
    files()->setAssetsRoot(partial.path());
    bool arrived = false;
    std::vector<bool> notices;
    files()->setAssetArrival(
        {[&arrived] { return arrived; }, [&notices](bool waiting) { notices.push_back(waiting); }});
    // Whatever happens below, the files stop asking this case's flags and read the whole assets folder again.
    struct Restore {
      ~Restore() {
        engine::FileUtils::getInstance()->setAssetArrival({});
        engine::FileUtils::getInstance()->setAssetsRoot(TRESSMOOR_DEFAULT_ASSETS_DIR);
      }
    } restore;
    SceneManager::getInstance()->replace(SceneType::SPLASH);
    engine::RefPtr<SplashScene> splash(dynamic_cast<SplashScene*>(SceneManager::getScene()));
    ASSERT_NE(splash.get(), nullptr);
    EXPECT_FALSE(splash->areSoundsPreloaded()) << "the sounds' files are not in yet";
    float seconds = 0;
    for (; SceneManager::getSceneType() != SceneType::MAIN && seconds < 8; seconds += 1.0f / 60.0f) {
      if (seconds >= c.arrivesAt && !arrived) {
        arrived = true;
        files()->setAssetsRoot(TRESSMOOR_DEFAULT_ASSETS_DIR);
      }
      // Not before the files are in; at the first check after.
      if (seconds < c.arrivesAt) {
        EXPECT_FALSE(splash->areSoundsPreloaded()) << seconds << " s";
        EXPECT_FALSE(splash->isLoginCompleted()) << seconds << " s";
      }
      if (seconds > c.arrivesAt + SplashScene::CHECK_INTERVAL_SECONDS + 1.0f / 60.0f) {
        EXPECT_TRUE(splash->areSoundsPreloaded()) << seconds << " s";
        EXPECT_TRUE(splash->isLoginCompleted()) << seconds << " s";
      }
      frame();
    }
    EXPECT_GE(seconds, c.switchFrom - 1e-4f);
    EXPECT_LE(seconds, c.switchTo + 1e-4f);
    EXPECT_TRUE(splash->areSoundsPreloaded());
    EXPECT_EQ(notices, c.notices);
    EXPECT_FALSE(Database::getInstance()->getStage(1).background.empty()) << "stages drawn without backgrounds";
    // Past the scene manager's guard, so the next case opens its splash.
    advance(0.2f);
  }
}

TEST_F(TitleTest, RepeatedSwitchRequestsAndLoadingRunOnce) {
  SceneManager::getInstance()->replace(SceneType::SPLASH);
  auto* splash = dynamic_cast<SplashScene*>(SceneManager::getScene());
  ASSERT_NE(splash, nullptr);
  engine::RefPtr<SplashScene> keep(splash);
  advance(0.2f);
  splash->replaceMainScene();
  advance(0.2f);
  engine::Scene* title = SceneManager::getScene();
  ASSERT_NE(dynamic_cast<MainScene*>(title), nullptr);
  splash->replaceMainScene();
  advance(0.2f);
  EXPECT_EQ(SceneManager::getScene(), title) << "one title";
  EXPECT_EQ(analyticsCount("\"screen\":\"main\""), 1);
  EXPECT_TRUE(splash->isMainSceneReplaced());
}

TEST_F(TitleTest, TheTitleShowsTheStageAfterTheClearedOneOrStageThreeOnAFreshInstall) {
  struct Case {
    int cleared;
    int shown;
  };
  for (const Case& c : {Case{0, 3}, Case{1, 1}, Case{5, 5}}) {
    if (c.cleared > 0) User::setClearStage(c.cleared);
    openTitle();
    ASSERT_NE(title(), nullptr);
    EXPECT_EQ(title()->getShownStage(), c.shown) << "cleared " << c.cleared;
    // The customer seated is that stage's.
    const Customer* seated = nullptr;
    for (auto* child : title()->getChildren()) {
      if (auto* customer = dynamic_cast<Customer*>(child)) seated = customer;
    }
    ASSERT_NE(seated, nullptr);
    EXPECT_EQ(seated->getCustomerData().customerId, Database::getInstance()->getStage(c.shown).customer.customerId);
    advance(0.2f);
  }
}

TEST_F(TitleTest, AStartTapLocksTheScreenSweepsAndSlidesIntoTheGame) {
  openTitle();
  auto* shown = title();
  ASSERT_NE(shown, nullptr);
  tap(centre());
  EXPECT_TRUE(QMDirector::getInstance()->isScreenTouchLocked());
  EXPECT_TRUE(shown->getStencil()->isVisible());
  EXPECT_EQ(heard("sounds/effect_02.mp3"), 1);
  // A second tap while starting is refused by the lock (no second start sound), and the back key opens nothing.
  tap(centre());
  EXPECT_EQ(heard("sounds/effect_02.mp3"), 1);
  backKey();
  EXPECT_EQ(PopupManager::getPopupCount(), 0);
  // The sweep and its pause take 0.7 s from the tap; four frames went to the second tap and the key.
  advance(0.7f - 4.0f / 60.0f - 0.02f);
  EXPECT_EQ(SceneManager::getSceneType(), SceneType::MAIN);
  advance(0.05f);
  EXPECT_EQ(SceneManager::getSceneType(), SceneType::GAME);
  EXPECT_FALSE(QMDirector::getInstance()->isScreenTouchLocked());
  // The stencil has followed the clipper to the left edge.
  EXPECT_FLOAT_EQ(shown->getStencil()->getPositionX(), 0.0f);
  EXPECT_NE(dynamic_cast<engine::TransitionScene*>(director()->getRunningScene()), nullptr);
  advance(0.4f + 1.0f / 60.0f);
  EXPECT_NE(dynamic_cast<GameScene*>(director()->getRunningScene()), nullptr);
}

TEST_F(TitleTest, WithEveryStageClearedTheStartOpensTheUpdateNotice) {
  loadContent();
  User::setClearStage(Database::getInstance()->getLastStage().stage);
  openTitle();
  const Vec2 before = clipper()->getPosition();
  tap(centre());
  EXPECT_EQ(PopupManager::getPopupCount(PopupType::UPDATE_COMING_SOON), 1);
  EXPECT_FALSE(QMDirector::getInstance()->isScreenTouchLocked());
  EXPECT_EQ(heard("sounds/effect_02.mp3"), 0);
  advance(1.0f);
  EXPECT_EQ(SceneManager::getSceneType(), SceneType::MAIN);
  // Still bobbing: within 5 points of where it was, and moving.
  EXPECT_NEAR(clipper()->getPositionY(), before.y, 5.01f);
  EXPECT_GT(clipper()->getNumberOfRunningActions(), 0u);
}

TEST_F(TitleTest, TheBackKeyOpensTheExitAlertAndFromThereClosesIt) {
  openTitle();
  backKey();
  auto* alert = dynamic_cast<ExitAlertPopup*>(PopupManager::getPopup(PopupType::EXIT_APP));
  ASSERT_NE(alert, nullptr);
  ASSERT_TRUE(alert->getOnExitAppListener());
  advance(0.3f);
  backKey();
  // Not a second alert: the open one handles the key and slides out.
  EXPECT_EQ(PopupManager::getPopupCount(PopupType::EXIT_APP), 1);
  advance(0.3f);
  EXPECT_EQ(PopupManager::getPopupCount(), 0);
  // With no popup the key opens the alert again; yes ends the application.
  backKey();
  advance(0.3f);
  alert = dynamic_cast<ExitAlertPopup*>(PopupManager::getPopup(PopupType::EXIT_APP));
  ASSERT_NE(alert, nullptr);
  auto* yes = alert->getContentView()->getChildByTag(ExitAlertPopup::TAG_YES);
  ASSERT_NE(yes, nullptr);
  tap(yes->convertToWorldSpaceAR(Vec2()));
  EXPECT_TRUE(director()->isEnded());
}

TEST_F(TitleTest, TheHiddenAreaOpensTheCreditsAboveTheTitle) {
  openTitle();
  tap(centre() + Vec2(-100, 330));
  auto* credit = PopupManager::getPopup(PopupType::CREDIT);
  ASSERT_NE(credit, nullptr);
  EXPECT_EQ(credit->getLocalZOrder(), MainScene::Z_CREDIT_POPUP);
  EXPECT_EQ(analyticsCount("\"event\":\"credit\""), 1);
  EXPECT_EQ(SceneManager::getSceneType(), SceneType::MAIN);
  // After the fade a tap anywhere closes it, at once.
  advance(0.35f);
  tap(centre());
  EXPECT_EQ(PopupManager::getPopupCount(), 0);
  EXPECT_FALSE(QMDirector::getInstance()->isScreenTouchLocked());
}

TEST_F(TitleTest, TheSettingsSwitchMutesEffectsAndTheMuteSurvivesARestart) {
  openTitle();
  const engine::Size win = director()->getWinSize();
  tap(Vec2(win.width - 61, win.height - 58));
  auto* setting = dynamic_cast<SettingPopup*>(PopupManager::getPopup(PopupType::SETTING));
  ASSERT_NE(setting, nullptr);
  advance(0.3f);
  QMToggleButton* effect = setting->getEffectSwitch();
  ASSERT_NE(effect, nullptr);
  EXPECT_TRUE(effect->isSelected());
  const int clicksBefore = heard(constants::SOUND_EFFECT_01);
  tap(effect->convertToWorldSpaceAR(Vec2()));
  EXPECT_FALSE(effect->isSelected());
  EXPECT_TRUE(QMAudioEngine::getInstance()->isEffectMute());
  // The click of the muting tap itself is still heard.
  EXPECT_EQ(heard(constants::SOUND_EFFECT_01), clicksBefore + 1);

  // A restart reads the mute from the store, and the switch opens in its off state.
  endProcess();
  engine::Director::getInstance()->setDesignResolutionSize(720, 1280, engine::ResolutionPolicy::FIXED_WIDTH);
  QMDirector::init();
  EXPECT_TRUE(QMAudioEngine::getInstance()->isEffectMute());
  EXPECT_FALSE(QMAudioEngine::getInstance()->isBGMMute());
  auto* reopened = SettingPopup::create();
  ASSERT_NE(reopened, nullptr);
  EXPECT_FALSE(reopened->getEffectSwitch()->isSelected());
  EXPECT_TRUE(reopened->getBGMSwitch()->isSelected());
}

TEST_F(TitleTest, ATapOnThePanelKeepsTheSettingsOpenAndOneOutsideClosesThem) {
  openTitle();
  auto* setting = dynamic_cast<SettingPopup*>(PopupManager::show(PopupType::SETTING, -1));
  ASSERT_NE(setting, nullptr);
  advance(0.3f);
  const engine::Rect panel = setting->getPanel()->getBoundingBox();
  tap(Vec2(panel.getMinX() + 12, panel.getMinY() + 12));
  advance(0.3f);
  EXPECT_EQ(PopupManager::getPopupCount(), 1);
  tap(Vec2(5, 5));
  advance(0.3f);
  EXPECT_EQ(PopupManager::getPopupCount(), 0);
}

TEST_F(TitleTest, TheSweepEndsPastTheLeftEdgeOnAPhoneAndInsideItOnATablet) {
  struct Case {
    float width;
    engine::ResolutionPolicy policy;
    float endX;
  };
  for (const Case& c :
       {Case{720, engine::ResolutionPolicy::FIXED_WIDTH, -167}, Case{960, engine::ResolutionPolicy::EXACT_FIT, 73}}) {
    director()->setDesignResolutionSize(c.width, 1280, c.policy);
    openTitle();
    auto* shown = title();
    ASSERT_NE(shown, nullptr);
    EXPECT_FLOAT_EQ(clipper()->getPositionX(), c.width);
    tap(centre());
    advance(0.6f);
    EXPECT_FLOAT_EQ(clipper()->getPositionX(), c.endX) << "width " << c.width;
    // The shaving has stopped once the clipper's left edge reached the window's.
    EXPECT_FALSE(shown->isScheduled(MainScene::SCHEDULE_KEY_CLIPPING));
    EXPECT_FLOAT_EQ(shown->getStencil()->getPositionX(), 0.0f);
    advance(1.0f);
    ASSERT_EQ(SceneManager::getSceneType(), SceneType::GAME);
    SceneManager::getInstance()->replace(SceneType::MAIN);
    advance(0.2f);
  }
}

TEST_F(TitleTest, TexturesOfALeftSceneAreReleasedAndTheLineComesBackTheSame) {
  engine::TextureCache* cache = engine::TextureCache::getInstance();
  openTitle();
  const size_t titleTextures = cache->getTextureCount();
  auto enterGame = [this] {
    dynamic_cast<BaseScene*>(SceneManager::getScene())->replaceScene(SceneType::GAME);
    advance(1.5f);
    EXPECT_EQ(SceneManager::getSceneType(), SceneType::GAME);
  };
  auto leaveGame = [this] {
    dynamic_cast<BaseScene*>(SceneManager::getScene())->replaceScene(SceneType::MAIN);
    advance(0.5f);
    EXPECT_EQ(SceneManager::getSceneType(), SceneType::MAIN);
  };

  enterGame();
  Customer* customer = GameManager::getInstance()->getView()->getCustomer();
  const std::vector<Vec2> points = customer->getPoints().getLinePoints();
  ASSERT_FALSE(points.empty());
  engine::Texture2D* line = customer->getHaircutLineSprite()->getTexture();
  ASSERT_FALSE(cache->isPlaceholder(line));
  const std::string linePath = line->getPath();
  const int lineWidth = line->getPixelsWide();
  EXPECT_TRUE(line->getImage().isEmpty()) << "drawn: the renderer holds the pixels, the texture no copy";

  leaveGame();
  EXPECT_EQ(cache->getTextureForKey(linePath), nullptr) << "the game scene is gone, so is its line";
  EXPECT_EQ(cache->getTextureCount(), titleTextures);

  // Back in the game: the same line, sampled the same, its texture decoded again from the file.
  enterGame();
  customer = GameManager::getInstance()->getView()->getCustomer();
  EXPECT_EQ(customer->getPoints().getLinePoints(), points);
  engine::Texture2D* again = customer->getHaircutLineSprite()->getTexture();
  ASSERT_FALSE(cache->isPlaceholder(again));
  EXPECT_EQ(again->getPath(), linePath);
  EXPECT_EQ(again->getPixelsWide(), lineWidth);

  leaveGame();
  EXPECT_EQ(cache->getTextureCount(), titleTextures) << "a second visit leaves nothing more behind";
}
