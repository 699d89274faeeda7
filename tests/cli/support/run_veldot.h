// Running the built veldot executable as a user would, in a scratch directory of its own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fixture {

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs the veldot executable with args, in directory, and waits for it. inChild, when given,
// runs in the child just before the executable starts (to set a limit, say).
RunResult runVeldot(const std::vector<std::string>& args, const std::filesystem::path& directory,
                    const std::function<void()>& inChild = {});

// As runVeldot, with the executable at program (a copy of the built one, say).
RunResult runProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                     const std::filesystem::path& directory,
                     const std::function<void()>& inChild = {});

// For runVeldot's inChild: bytes become the executable's standard input through a pipe, as from
// another program (nothing to seek back to), fed by a process of its own.
std::function<void()> standardInputOf(const std::vector<uint8_t>& bytes);

// A test with a fresh scratch directory, removed afterwards.
class ScratchTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  RunResult veldot(const std::vector<std::string>& args,
                   const std::function<void()>& inChild = {}) const {
    return runVeldot(args, dir_, inChild);
  }
  void writeBytes(const std::string& name, const std::vector<uint8_t>& bytes) const;
  std::vector<uint8_t> readBytes(const std::string& name) const;
  // Names of the files in the scratch directory.
  std::vector<std::string> files() const;

 private:
  std::filesystem::path dir_;
};

}  // namespace fixture
