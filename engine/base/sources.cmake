list(APPEND ENGINE_SOURCES
  base/AutoreleasePool.cpp
  base/Log.cpp
  base/Ref.cpp
  base/Types.cpp
  base/Value.cpp)
