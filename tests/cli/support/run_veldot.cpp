/*
 * Runs a program in a child process and returns its exit code and captured output. runVeldot
 * passes the built executable to runProgram, which forks, redirects both output streams to
 * temporary files, runs the caller's hook, executes the program, waits, and reads the files back.
 * standardInputOf makes such a hook, and ScratchTest gives each test a directory to run in.
 */
#include "support/run_veldot.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace fixture {

namespace {

std::string slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

RunResult runVeldot(const std::vector<std::string>& args, const std::filesystem::path& directory,
                    const std::function<void()>& inChild) {
  return runProgram(VELDOT_CLI_PATH, args, directory, inChild);
}

RunResult runProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                     const std::filesystem::path& directory, const std::function<void()>& inChild) {
  // Files, unlike pipes, cannot fill up and block the child while the parent only waits. The
  // process id keeps test processes running side by side apart.
  const std::filesystem::path outFile =
      std::filesystem::temp_directory_path() / ("veldot-out-" + std::to_string(::getpid()));
  const std::filesystem::path errFile =
      std::filesystem::temp_directory_path() / ("veldot-err-" + std::to_string(::getpid()));
  std::vector<char*> argv;
  std::string programPath = program.string();
  argv.push_back(programPath.data());
  // execv wants pointers to mutable characters, so they point into copies that live until the
  // call.
  std::vector<std::string> copies = args;
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);

  const pid_t child = ::fork();
  if (child == 0) {
    const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // _exit leaves without running the exit handlers copied from the test process. After the
    // chdir, a relative program path counts from directory.
    if (out < 0 || err < 0 || ::chdir(directory.c_str()) != 0) ::_exit(127);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    // Runs after the redirection, so what the hook writes to standard output or error is captured
    // too.
    if (inChild) inChild();
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  RunResult run;
  // A death by signal is reported as shells do: signal 9 gives 137.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = slurp(outFile);
  run.err = slurp(errFile);
  std::filesystem::remove(outFile);
  std::filesystem::remove(errFile);
  return run;
}

std::function<void()> standardInputOf(const std::vector<uint8_t>& bytes) {
  // Captures a copy, as the hook may run after the caller's vector is gone.
  return [bytes] {
    int ends[2];
    if (::pipe(ends) != 0) ::_exit(127);
    // A separate process writes because a pipe holds only so much: writing it all before execv
    // could block with nobody reading.
    if (::fork() == 0) {
      ::close(ends[0]);
      std::size_t sent = 0;
      while (sent < bytes.size()) {
        // write may take only part of the bytes, so the loop goes on from what was sent.
        const ssize_t wrote = ::write(ends[1], bytes.data() + sent, bytes.size() - sent);
        if (wrote <= 0) ::_exit(1);
        sent += static_cast<std::size_t>(wrote);
      }
      ::_exit(0);
    }
    ::dup2(ends[0], STDIN_FILENO);
    ::close(ends[0]);
    ::close(ends[1]);
  };
}

void ScratchTest::SetUp() {
  // mkdtemp replaces the X's in place, so pattern then holds the real name.
  std::string pattern = (std::filesystem::temp_directory_path() / "veldot-test-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  dir_ = pattern;
}

void ScratchTest::TearDown() {
  std::filesystem::remove_all(dir_);
}

void ScratchTest::writeBytes(const std::string& name, const std::vector<uint8_t>& bytes) const {
  std::ofstream out(dir_ / name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> ScratchTest::readBytes(const std::string& name) const {
  std::ifstream in(dir_ / name, std::ios::binary);
  // Reads raw bytes without skipping whitespace; a file that cannot be opened gives an empty
  // vector.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> ScratchTest::files() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no set order, so sorting lets tests compare against a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace fixture
