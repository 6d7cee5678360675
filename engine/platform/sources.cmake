# The application object, device services, launch options and the shared random generator.
list(APPEND ENGINE_SOURCES
  platform/Application.cpp
  platform/Device.cpp
  platform/LaunchOptions.cpp
  platform/Random.cpp
)
