// The generator is deterministic: a second run writes byte-for-byte the data folder the
// build wrote, so builds are reproducible and the repository only keeps the recipe.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(AssetGenerator, SecondRunWritesTheSameDataFolder) {
  const fs::path built = fs::path(FROBBLE_BINARY_DIR) / "data";
  ASSERT_TRUE(fs::is_directory(built));
  TempDir dir;
  const std::string out = dir.File("data");
  const ChildResult run = RunInChild(
      [&] {
        execl(FROBBLE_ASSETGEN, FROBBLE_ASSETGEN, "--data", out.c_str(), static_cast<char*>(nullptr));
        _exit(127);
      },
      150);
  ASSERT_TRUE(run.exited && run.status == 0) << run.err;

  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(out)) {
    if (!entry.is_regular_file()) continue;
    const fs::path rel = fs::relative(entry.path(), out);
    SCOPED_TRACE(rel.string());
    ASSERT_TRUE(fs::exists(built / rel)) << "not in the build's data folder";
    EXPECT_EQ(ReadFile(entry.path().string()), ReadFile((built / rel).string()));
    ++files;
  }
  EXPECT_GT(files, 40);
}

}  // namespace
