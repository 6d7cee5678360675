# The skeletal-animation runtime: file parsing, pose maths, animation state, the node's quads (headless) and a
# drawn pose (offscreen OpenGL ES 2).
tressmoor_add_test(skeleton_tests render
  engine/skeleton/SkeletonDataTest.cpp
  engine/skeleton/SkeletonPoseTest.cpp
  engine/skeleton/SkeletonNodeTest.cpp
  engine/skeleton/SkeletonDrawTest.cpp
)
