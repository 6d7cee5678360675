# The plugin layer: the ads event dispatcher, the ads helper, analytics and the exported Java callbacks.
tressmoor_add_test(data_plugins_test data
  plugins/AdsDispatcherTest.cpp
  plugins/AdsHelperTest.cpp
  plugins/AnalyticsTest.cpp
  plugins/NativeCallbacksTest.cpp
)
