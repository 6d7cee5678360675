# Developer tooling: the headless driver's game commands and dump fields, autoplay and --show.
list(APPEND DEVTOOLS_SOURCES
  devtools/AutoPlayer.cpp
  devtools/DeveloperTools.cpp
  devtools/DumpFields.cpp
  devtools/GameDriver.cpp
  devtools/NodeCommands.cpp
  devtools/ShowOption.cpp
)
