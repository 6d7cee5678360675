# The desktop ad overlay and the application's foreground observers, through the headless driver.
tressmoor_add_test(ad_foreground_tests jni jni/AdForegroundTest.cpp)
