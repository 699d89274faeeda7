// An unfinished temporary file is removed when a stopping signal ends the process, and the
// process still ends by that signal; a signal the process was told to ignore stays ignored.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "removal_on_signal.h"
#include "temporary_file.h"
#include "veldot_image.h"

namespace {

namespace fs = std::filesystem;

class OutputSignals : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "veldot-signals-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    file_ = (dir_ / ".veldot-unfinished").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs body in a child that has the handlers installed and an armed file; the child's status.
  template <typename Body>
  int inChild(Body body) {
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(::open(file_.c_str(), O_WRONLY | O_CREAT, 0600));
      body();
      ::_exit(7);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
  }

  fs::path dir_;
  std::string file_;
};

TEST_F(OutputSignals, AStoppingSignalRemovesTheArmedFileAndStillEndsTheProcess) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    const int status = inChild([&] {
      veldot::image::removeUnfinishedOutputsOnSignals();
      const veldot::image::RemovalOnSignal removal(file_.c_str());
      ::raise(signal);
    });
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal << ": " << status;
    EXPECT_FALSE(fs::exists(file_)) << signal;
  }
}

TEST_F(OutputSignals, AFileNoLongerArmedIsLeftAlone) {
  const int status = inChild([&] {
    veldot::image::removeUnfinishedOutputsOnSignals();
    { const veldot::image::RemovalOnSignal removal(file_.c_str()); }
    ::raise(SIGTERM);
  });
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_TRUE(fs::exists(file_));
}

TEST_F(OutputSignals, AnIgnoredSignalStaysIgnored) {
  const int status = inChild([&] {
    std::signal(SIGINT, SIG_IGN);
    veldot::image::removeUnfinishedOutputsOnSignals();
    const veldot::image::RemovalOnSignal removal(file_.c_str());
    ::raise(SIGINT);
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << status;
  EXPECT_TRUE(fs::exists(file_));
}

// Where the file system has unnamed files there is no name to leave behind at all.
TEST_F(OutputSignals, AnUnnamedTemporaryFileIsNeverSeenUntilPlaced) {
  {
    veldot::image::TemporaryFile dropped(dir_.string(), 0644, "out.png");
    ASSERT_EQ(::write(dropped.descriptor(), "x", 1), 1);
    if (!dropped.unnamed()) GTEST_SKIP() << "no O_TMPFILE on " << dir_;
    EXPECT_TRUE(fs::is_empty(dir_));
  }
  EXPECT_TRUE(fs::is_empty(dir_));
  veldot::image::TemporaryFile placed(dir_.string(), 0640, "out.png");
  ASSERT_EQ(::write(placed.descriptor(), "png", 3), 3);
  EXPECT_TRUE(fs::is_empty(dir_));
  placed.placeAt((dir_ / "out.png").string());
  EXPECT_EQ(fs::file_size(dir_ / "out.png"), 3u);
  EXPECT_EQ(fs::status(dir_ / "out.png").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

}  // namespace
