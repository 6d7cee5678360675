#pragma once
// The shared constants of the whole program: file names, folders, analytics names, fonts, sounds, the dim
// colour and the design sizes. Folder constants end with a slash; files inside a folder carry it already.

#include "engine/base/Types.h"

namespace constants {

// Configuration files
inline constexpr const char* PLUGIN_CONFIG_FILE = "config/plugin_config.json";
inline constexpr const char* GAME_CONFIG_FILE_NAME = "game_config.json";
inline constexpr const char* GAME_CONFIG_PACKAGED_FILE = "config/game_config.json";
inline constexpr const char* GAME_CONFIG_VERSION = "1.0.0";

// Analytics screen names
inline constexpr const char* SCREEN_SPLASH = "splash";
inline constexpr const char* SCREEN_MAIN = "main";
inline constexpr const char* SCREEN_GAME = "game";

// Analytics event names
inline constexpr const char* EVENT_CREDIT = "credit";
inline constexpr const char* EVENT_MORE_GAMES = "more_games";
inline constexpr const char* EVENT_STAGE_PLAY = "stage_play";
inline constexpr const char* EVENT_STAGE_CLEAR = "stage_clear";
inline constexpr const char* EVENT_STAGE_SKIP = "stage_skip";
inline constexpr const char* EVENT_GAME_OVER = "game_over";

// Analytics parameter names
inline constexpr const char* PARAM_STAGE = "stage";
inline constexpr const char* PARAM_STAGE_RANGE = "stage_range";
inline constexpr const char* PARAM_OVER_TYPE = "over_type";
inline constexpr const char* PARAM_STAGE_OVER_TYPE = "stage_over_type";

// Custom events
inline constexpr const char* EVENT_UPDATE_USER_COIN = "DIRECTOR_EVENT_UPDATE_USER_COIN";
inline constexpr const char* EVENT_ENTER_BACKGROUND = "QUELMAR_EVENT_ENTER_BACKGROUND";
inline constexpr const char* EVENT_ENTER_FOREGROUND = "QUELMAR_EVENT_ENTER_FOREGROUND";

// Image folders
inline constexpr const char* DIR_IMAGES_COMMON = "images/common/";
inline constexpr const char* DIR_IMAGES_MAIN = "images/main/";
inline constexpr const char* DIR_IMAGES_GAME = "images/game/";
inline constexpr const char* FILE_HAIR_PARTICLE = "images/game/hair_particle.plist";
inline constexpr const char* DIR_IMAGES_EXIT = "images/exit/";
inline constexpr const char* DIR_IMAGES_SETTING = "images/setting/";
inline constexpr const char* DIR_IMAGES_UPDATE = "images/update/";

// Content folders
inline constexpr const char* DIR_CONTENT = "content/";
inline constexpr const char* DIR_CONTENT_DATA = "content/data/";

// Animations
inline constexpr const char* LOGO_ANIMATION_FILE = "images/splash/ornvale_logo.json";
inline constexpr const char* ANIMATION_RUN = "run";

// Fonts
inline constexpr const char* FONT_COMMODORE = "fonts/Commodore.ttf";
inline constexpr const char* FONT_SABO_FILLED = "fonts/Sabo-Filled.otf";
inline constexpr const char* FONT_ROBOTO_BLACK = "fonts/Roboto-Black.ttf";
// The rounded face with Hangul and Latin: the game's own words for a Korean player (the Latin faces have no Hangul)
inline constexpr const char* FONT_ROUNDED_HANGUL = "fonts/Rounded-Hangul.ttf";

// Sounds
inline constexpr const char* SOUND_BGM_01 = "sounds/bgm_01.mp3";
inline constexpr const char* SOUND_BGM_02 = "sounds/bgm_02.mp3";
inline constexpr const char* SOUND_BGM_03 = "sounds/bgm_03.mp3";
inline constexpr const char* SOUND_EFFECT_01 = "sounds/effect_01.mp3";
inline constexpr const char* SOUND_EFFECT_03 = "sounds/effect_03.mp3";
inline constexpr const char* SOUND_EFFECT_04 = "sounds/effect_04.mp3";
inline constexpr const char* SOUND_EFFECT_05 = "sounds/effect_05.mp3";
inline constexpr const char* DIR_SOUNDS = "sounds/";

// The dim backdrop behind popups and the loading bar
inline const engine::Color4B COLOR_DIM{0, 0, 0, 204};

// Sizes
inline const engine::Size CUT_SIZE{35, 35};
inline const engine::Size DESIGN_SIZE_PHONE{720, 1280};
inline const engine::Size DESIGN_SIZE_TABLET{960, 1280};

}  // namespace constants
