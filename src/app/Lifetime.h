#pragma once
// The program's one start-up and one shutdown. The application object calls them when launching has finished and
// when it ends; the native library's entry points and the tests call the same pair, so the order is written once.
// Neither reads the command line or opens a window of its own: the launcher installs the platform (GL view
// factory, audio backend, folders) first, and startUp() uses what it finds. After shutDown() the program can be
// started again in the same process.

// In this order: the GL view and frame interval, the design resolution, QMDirector::init (run count, audio,
// lifecycle listeners), the plugin configuration, the review locks, the patch manager, the ranking, the gift
// manager, then the splash scene. The splash scene loads the player's data, the content and the configuration.
void startUp();

// In this order: content (with its database and resource helper), gifts, ranking, game, configuration, user,
// patches, scenes, then QMDirector::end (the run statistics and the audio engine). What was never made is skipped;
// the engine's Director, the store and the plugin layer belong to whoever made them and stay.
void shutDown();

// What outlives shutDown() for the rest of the process: the popup manager, the review helper, the ads helper and
// the plugin layer. The end of the process, or of an activity, lets them go with this, after shutDown().
void releaseServices();

// The design resolution for the GL view's frame: 960 x 1280 with exact fit on a tablet-shaped frame, else 720 wide
// with the height following the frame. Part of startUp(); again when an activity's surface changes its shape.
void fitDesignResolution();
