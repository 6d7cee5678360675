// A particle description is read once per path for the process: later systems from that path reuse what was read
// (the title and the cut burst one file many times a second). One that cannot be read is reported once: later
// systems from that path are empty and finished at once without another line, while other paths are still read.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "TestBase.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/storage/FileUtils.h"

namespace engine {
namespace {

const std::string BURST = std::string(TRESSMOOR_TEST_FIXTURES) + "/particles/burst.plist";

class ParticleFileMemory : public testing_support::TestBase {
protected:
  void SetUp() override {
    log::setSink([this](log::Level level, const std::string& line) {
      if (level == log::Level::Warning) warnings.push_back(line);
    });
  }
  void TearDown() override {
    log::setSink(nullptr);
    TestBase::TearDown();
  }

  // Creates a system from the file and checks it is the empty, finished one.
  void expectEmpty(const std::string& file) {
    RefPtr<ParticleSystemQuad> system(ParticleSystemQuad::create(file));
    ASSERT_NE(system.get(), nullptr);
    EXPECT_TRUE(system->isFinished());
    system->update(0.1f);
    EXPECT_EQ(system->getParticleCount(), 0);
  }
  size_t warningsNaming(const std::string& file) const {
    size_t count = 0;
    for (const auto& line : warnings) count += line.find(file) != std::string::npos ? 1 : 0;
    return count;
  }

  testing_support::TempFolder folder;
  std::vector<std::string> warnings;
};

TEST_F(ParticleFileMemory, EachBadPathWarnsOnceHoweverOftenItIsUsed) {
  const std::string broken = folder.file("broken.plist");
  ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile("<plist><dict><key>maxParticles", broken));
  const std::string other = folder.file("other-broken.plist");
  ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile("not a property list", other));
  for (const std::string& file : {folder.file("absent.plist"), broken}) {
    SCOPED_TRACE(file);
    warnings.clear();
    for (int i = 0; i < 9; ++i) expectEmpty(file);
    EXPECT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warningsNaming(file), 1u);
  }
  // A second bad path is its own report, and the first stays quiet.
  warnings.clear();
  expectEmpty(other);
  expectEmpty(broken);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warningsNaming(other), 1u);
}

TEST_F(ParticleFileMemory, AGoodFileStillLoadsBesideABadOne) {
  expectEmpty(folder.file("absent.plist"));
  warnings.clear();
  for (int i = 0; i < 2; ++i) {
    RefPtr<ParticleSystemQuad> system(ParticleSystemQuad::create(BURST));
    ASSERT_NE(system.get(), nullptr);
    EXPECT_FALSE(system->isFinished());
    EXPECT_EQ(system->getTotalParticles(), 100);
  }
  EXPECT_TRUE(warnings.empty());
}

TEST_F(ParticleFileMemory, AGoodFileIsReadOnceForTheProcess) {
  FileUtils* files = FileUtils::getInstance();
  const std::string copy = folder.file("burst-copy.plist");
  ASSERT_TRUE(files->writeStringToFile(files->getStringFromFile(BURST), copy));
  // Its texture beside it, as in the fixture folder.
  const std::string texture = std::string(TRESSMOOR_TEST_FIXTURES) + "/particles/dot.png";
  ASSERT_TRUE(files->writeDataToFile(files->getDataFromFile(texture), folder.file("dot.png")));
  RefPtr<ParticleSystemQuad> first(ParticleSystemQuad::create(copy));
  ASSERT_NE(first.get(), nullptr);
  ASSERT_EQ(first->getTotalParticles(), 100);
  // Gone from the disk, the description is still known: nothing is read again.
  ASSERT_EQ(std::remove(copy.c_str()), 0);
  RefPtr<ParticleSystemQuad> second(ParticleSystemQuad::create(copy));
  ASSERT_NE(second.get(), nullptr);
  EXPECT_EQ(second->getTotalParticles(), 100);
  EXPECT_FALSE(second->isFinished());
  EXPECT_TRUE(warnings.empty());
}

}  // namespace
}  // namespace engine
