# The desktop consent form across scene changes.
tressmoor_add_test(consent_again_tests jni jni/ConsentAgainTest.cpp)
