# The headless platform: the windowless GL view, the scenario script and its driver.
list(APPEND ENGINE_SOURCES
  platform/headless/GLViewHeadless.cpp
  platform/headless/HeadlessDriver.cpp
  platform/headless/ScenarioScript.cpp
)
