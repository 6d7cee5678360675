list(APPEND ENGINE_SOURCES
  base/AutoreleasePool.cpp
  base/Json.cpp
  base/Log.cpp
  base/NumberText.cpp
  base/Random.cpp
  base/Ref.cpp
  base/Types.cpp
  base/Utf8.cpp
  base/Value.cpp)
