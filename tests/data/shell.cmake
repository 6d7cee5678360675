# The shell, the player's data, configuration, run statistics, the utilities and the plugin layer.
tressmoor_add_test(data_shell_tests data
  data/AdsDispatcherTest.cpp
  data/AdsHelperTest.cpp
  data/AnalyticsTest.cpp
  data/AudioEngineTest.cpp
  data/ConfigurationTest.cpp
  data/DeepJsonTest.cpp
  data/NativeCallbacksTest.cpp
  data/RankingTest.cpp
  data/ReviewRulesTest.cpp
  data/RunStatisticsTest.cpp
  data/SceneShellTest.cpp
  data/StartupTest.cpp
  data/UserStoreTest.cpp
  data/UtilitiesTest.cpp
)
# A silent log record allocates nothing (it replaces the global operator new, so it runs alone).
tressmoor_add_test(data_log_allocation_test data
  data/LogAllocationTest.cpp
)
