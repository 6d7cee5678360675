# The desktop window's pillarbox for windows wider than the design.
tressmoor_add_test(window_layout_tests render render/WindowLayoutTest.cpp)
