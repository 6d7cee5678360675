# Text of the desktop host's overlays within the visible area.
tressmoor_add_test(overlay_text_tests jni jni/OverlayTextTest.cpp)
