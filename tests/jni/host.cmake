# Without a JVM: the desktop host of the Java part (simulated ads, consent overlay, analytics file) and the JNI
# facility's signatures and string conversion.
tressmoor_add_test(java_host_tests jni jni/JavaHostTest.cpp jni/JniStringsTest.cpp)
