# The key-value store survives being killed at random moments.
tressmoor_add_test(data_store_crash_test data
  data/StoreCrashTest.cpp
)
