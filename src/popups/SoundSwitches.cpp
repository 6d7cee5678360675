/*
 * Makes a toggle button whose selected state is the inverse of one mute flag in the audio engine.
 */
#include "popups/SoundSwitches.h"

#include "app/Constants.h"
#include "library/QMAudioEngine.h"
#include "library/QMToggleButton.h"

QMToggleButton* createSoundSwitch(SoundSwitch sound, const std::string& offImage, const std::string& onImage,
                                  float zoomScale) {
  auto* button = QMToggleButton::create(offImage, onImage, "");
  if (!button) return nullptr;
  button->setZoomScale(zoomScale);
  auto* audio = QMAudioEngine::getInstance();
  // Set before the listener is attached, so showing the current state cannot click or change the
  // mute.
  button->setSelected(!(sound == SoundSwitch::EFFECT ? audio->isEffectMute() : audio->isBGMMute()));
  button->setOnSelectedListener([sound](bool selected) {
    // Played before the flag changes: switching the effects off would otherwise silence its own
    // click.
    QMAudioEngine::playEffect(constants::SOUND_EFFECT_01);
    if (sound == SoundSwitch::EFFECT) {
      QMAudioEngine::getInstance()->setEffectMute(!selected);
    } else {
      QMAudioEngine::getInstance()->setBGMMute(!selected);
    }
    return false;
  });
  return button;
}
