# The desktop host of the Java part (no JVM): simulated ads, consent overlay, analytics file.
tressmoor_add_test(java_host_tests jni jni/JavaHostTest.cpp)
