#pragma once
// The loaded content: customers, body colours and stages. Filled once at start-up; every getter returns a copy.

#include <vector>

#include "engine/base/Types.h"
#include "game/CustomerData.h"
#include "game/StageData.h"

class Database {
public:
  static Database* getInstance();
  static void destroyInstance();

  // Reads "content/data/customer.json", then the stage files "content/data/stage_%03d.json" (001, 002 … up to the
  // first missing one, at most 9,999; one line says so when more are there), sorts the stages and gives each a
  // drawn background, customer and body colour.
  void init();
  void parseCustomerJson();
  void parseStageJson();

  std::vector<CustomerData> getCustomers() const { return customers; }
  std::vector<engine::Color3B> getCustomerBodyColors() const { return customerBodyColors; }
  std::vector<StageData> getStages() const { return stages; }
  // The first stage with that number, or the default record (stage 0).
  StageData getStage(int stage) const;
  // The first stage; the default record when there are none.
  StageData getFirstStage() const;
  // The highest stage; the default record when there are none.
  StageData getLastStage() const;
  // The stage played after `stage` has been cleared: the lowest one numbered above it (so a fresh install, cleared
  // stage 0, plays the content's lowest stage whatever its number), or the default record when none is.
  StageData getStageAfter(int stage) const;
  // A saved cleared stage held to 0 … the highest stage's number, so progress saved by other content (or a damaged
  // store) still picks a real stage. Logs one line when it has to move the value; the saved value is not changed.
  int clampClearStage(int clearStage) const;

private:
  Database() = default;
  ~Database() = default;

  std::vector<CustomerData> customers;
  std::vector<engine::Color3B> customerBodyColors;
  std::vector<StageData> stages;
};
