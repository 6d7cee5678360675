#pragma once
// The two sound switches of the menu popups: one for the sound effects and one for the music. A switch shows on
// while its sound is not muted; a tap plays the click (heard even when it mutes the effects) and flips the mute.

#include <string>

class QMToggleButton;

enum class SoundSwitch { EFFECT, BGM };

// Null when a picture is missing. The caller places the switch and adds it.
QMToggleButton* createSoundSwitch(SoundSwitch sound, const std::string& offImage, const std::string& onImage,
                                  float zoomScale);
