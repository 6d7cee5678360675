# The application object, device services and launch options.
list(APPEND ENGINE_SOURCES
  platform/Application.cpp
  platform/Device.cpp
  platform/LaunchOptions.cpp
)
