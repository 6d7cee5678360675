# Developer tooling: the headless driver's game commands and dump fields, autoplay and --show.
list(APPEND DEVTOOLS_SOURCES
  devtools/AutoPlayer.cpp
  devtools/DeveloperTools.cpp
  devtools/GameDriver.cpp
  devtools/SceneDump.cpp
  devtools/ShellDump.cpp
  devtools/ShowOption.cpp
)
