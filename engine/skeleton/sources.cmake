# The skeletal-animation runtime: data and atlas loading, pose, animation state, and the scene node.
list(APPEND ENGINE_SOURCES
  skeleton/Atlas.cpp
  skeleton/SkeletonData.cpp
  skeleton/Skeleton.cpp
  skeleton/Animation.cpp
  skeleton/AnimationState.cpp
  skeleton/SkeletonAnimation.cpp
)
