# The skeletal-animation runtime: file parsing, pose maths, animation state and the node's drawing (headless).
tressmoor_add_test(skeleton_tests render
  render/SkeletonDataTest.cpp
  render/SkeletonPoseTest.cpp
  render/SkeletonNodeTest.cpp
)
