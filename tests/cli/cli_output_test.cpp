// What -o names decides how the output is written: a file or a new name replaced whole, a
// symbolic link's target replaced, a FIFO, a device or - written through, anything else refused
// before the work with one line. Each case is run through the built command and checked for its
// status, its message and what it leaves on disk.
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "png_writer.h"
#include "support/run_veldot.h"
#include "support/scenes.h"

namespace {

namespace fs = std::filesystem;

// Too short to pass isPng, which wants more than 8 bytes, so a test can tell an untouched file
// from a written one.
const std::vector<uint8_t> kOld = {'o', 'l', 'd'};

class VeldotOutput : public fixture::ScratchTest {
 protected:
  // Leaves depth.png as the only name in the scratch directory; the exact tree() lists expected
  // below count on that.
  void SetUp() override {
    ScratchTest::SetUp();
    writeBytes("depth.png", veldot::image::encodePng(scene::raisedSquare()));
  }

  // Checks nothing itself, so refusals and successes can both use it. The name is an argument of
  // its own, which lets even an empty one reach the command.
  fixture::RunResult render(const std::string& output,
                            const std::function<void()>& inChild = {}) const {
    return veldot({"render", "depth.png", "-o", output}, inChild);
  }

  // Every name under the scratch directory, subdirectories included, "-> target" after a link.
  std::vector<std::string> tree() const {
    std::vector<std::string> names;
    // The iterator does not descend through links to directories, so looping and dangling links
    // are listed as names and never followed.
    for (const auto& entry : fs::recursive_directory_iterator(path(""))) {
      std::string name = entry.path().lexically_relative(path("")).string();
      // read_symlink gives the text stored in the link, not the place it resolves to, so a link
      // that was rewritten shows up as a difference.
      if (entry.is_symlink()) name += " -> " + fs::read_symlink(entry.path()).string();
      names.push_back(name);
    }
    // Directory iteration has no set order; sorting makes two listings comparable.
    std::sort(names.begin(), names.end());
    return names;
  }

  bool isPng(const std::string& name) const {
    // The size is tested first, so an empty or short file gives false instead of reading past its
    // end.
    const std::vector<uint8_t> bytes = readBytes(name);
    return bytes.size() > 8 && bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N';
  }
};

// A free function, because the setUp lambdas in the case table capture no fixture and get only the
// directory.
void writeFile(const fs::path& file, const std::vector<uint8_t>& bytes) {
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// bind() creates the name on disk, and closing the descriptor does not remove it, so the socket is
// still there when the command runs.
void makeSocket(const fs::path& file) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string where = file.string();
  // sun_path is a small fixed array. Strictly less leaves room for a final zero byte, which the {}
  // initialisation of address has already put there.
  ASSERT_LT(where.size(), sizeof address.sun_path);
  std::copy(where.begin(), where.end(), address.sun_path);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
}

// One row of the refusal table. An empty setUp means that the name needs no preparation.
struct Refused {
  const char* output;
  std::function<void(const fs::path&)> setUp;  // makes what the output names, in the directory
  std::string message;                         // the whole line after "veldot render: "
};

TEST_F(VeldotOutput, EachUnwritableOutputIsRefusedBeforeTheWorkAndLeavesEverythingAsItWas) {
  const Refused cases[] = {
      {"out/", {}, "cannot write out/: a name ending in / names a directory; name a file"},
      {"sub/", [](const fs::path& d) { fs::create_directory((d / "sub")); },
       "cannot write sub/: it is a directory; name a file in it"},
      {".", {}, "cannot write .: it is a directory; name a file in it"},
      {"sub", [](const fs::path& d) { fs::create_directory((d / "sub")); },
       "cannot write sub: it is a directory; name a file in it"},
      {"no/such/out.png", {}, "cannot write no/such/out.png: there is no directory no/such"},
      {"depth.png/out.png", {}, "cannot write depth.png/out.png: depth.png is not a directory"},
      {"kept.png",
       [](const fs::path& d) {
         writeFile(d / "kept.png", kOld);
         // Putting a new file in place of an old name needs write permission on the directory
         // only, so the file's own read-only mode has to be noticed separately for this refusal.
         fs::permissions((d / "kept.png"), fs::perms::owner_read | fs::perms::group_read);
       },
       "cannot write kept.png: it is read-only; make it writable or remove it first"},
      {"socket", [](const fs::path& d) { makeSocket(d / "socket"); },
       "cannot write socket: it is a socket; veldot writes a regular file, a FIFO, a character "
       "device or - (standard output)"},
      {"loop",
       [](const fs::path& d) {
         // Each link names the other, so resolving either never ends and the system gives up with
         // the error quoted in the message.
         fs::create_symlink("loop2", (d / "loop"));
         fs::create_symlink("loop", (d / "loop2"));
       },
       "cannot write loop: Too many levels of symbolic links"},
      {"dangling.png",
       [](const fs::path& d) { fs::create_symlink("gone/out.png", (d / "dangling.png")); },
       "cannot write dangling.png (a link to gone/out.png): there is no directory gone"},
      {"", {}, "cannot write '': no file name given"},
  };
  for (const Refused& refused : cases) {
    SCOPED_TRACE(refused.output);
    // Cases reuse names such as sub, so each one starts from a fresh setup. The framework's own
    // TearDown then pairs with the last SetUp made here.
    TearDown();
    SetUp();
    if (refused.setUp) refused.setUp(path(""));
    // Taken after setUp, so what the case itself prepared counts as the state to be kept.
    const std::vector<std::string> before = tree();
    const fixture::RunResult run = render(refused.output);
    EXPECT_EQ(run.exitCode, 1);
    // Compared whole, so a second line or a stray warning on standard error fails the case too.
    EXPECT_EQ(run.err, "veldot render: " + refused.message + "\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(tree(), before);
  }
  EXPECT_EQ(readBytes("depth.png").empty(), false);
}

// Root may create files anywhere, so only others see this refusal.
TEST_F(VeldotOutput, AnUnwritableDirectoryIsNamedAsTheProblem) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into any directory";
  fs::create_directory(path("locked"));
  writeBytes("locked/out.png", kOld);
  // Without write permission on the directory, its names can be looked up but none added. The old
  // out.png stays writable itself, so the refusal can come only from the directory.
  fs::permissions(path("locked"), fs::perms::owner_read | fs::perms::owner_exec);
  const fixture::RunResult run = render("locked/out.png");
  // Given back before the checks, since entries of a directory without write permission cannot be
  // removed when the scratch directory is cleaned up.
  fs::permissions(path("locked"), fs::perms::owner_all);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err,
            "veldot render: cannot write locked/out.png: cannot create a file in locked: "
            "Permission denied\n");
  EXPECT_EQ(readBytes("locked/out.png"), kOld);
}

TEST_F(VeldotOutput, AFileSizeLimitFailsTheWriteWithAMessageAndLeavesNothing) {
  writeBytes("out.png", kOld);
  // The limit is set through the child hook, which keeps it off the test process. At 20 x 1024 =
  // 20480 bytes it must be smaller than the demo's PNG, or the write would succeed. Passing the
  // limit also raises SIGXFSZ, whose default action ends the process, so an exit code of 1 with a
  // message shows that the command outlived it.
  const fixture::RunResult run = veldot({"demo", "-o", "out.png"}, [] {
    const rlimit limit{20 * 1024, 20 * 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  });
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "veldot demo: cannot write out.png: File too large\n");
  EXPECT_EQ(readBytes("out.png"), kOld);
  // A partly written temporary file left beside out.png would appear here as a third name.
  EXPECT_EQ(tree(), (std::vector<std::string>{"depth.png", "out.png"}));
}

TEST_F(VeldotOutput, ARegularFileIsReplacedWholeKeepingItsPermissions) {
  writeBytes("out.png", kOld);
  // Mode 0640 differs from the 0644 a new file gets under the common umask 022, so the check below
  // shows that the mode was carried over.
  fs::permissions(path("out.png"),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ::link(path("out.png").c_str(), path("other-link.png").c_str());
  const fixture::RunResult run = render("out.png");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(isPng("out.png"));
  EXPECT_EQ(fs::status(path("out.png")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // Replacing a file gives its name a new file: another hard link keeps the old one.
  EXPECT_EQ(readBytes("other-link.png"), kOld);
  EXPECT_EQ(tree(), (std::vector<std::string>{"depth.png", "other-link.png", "out.png"}));
}

// Covers a direct link, a link to a link, and a link whose target does not exist yet though its
// directory does.
TEST_F(VeldotOutput, ASymbolicLinksTargetIsReplacedInItsOwnDirectory) {
  fs::create_directory(path("pictures"));
  writeBytes("pictures/target.png", kOld);
  fs::create_symlink("pictures/target.png", path("link.png"));
  fs::create_symlink("link.png", path("link-to-link.png"));
  fs::create_symlink("pictures/new.png", path("to-new.png"));
  for (const char* link : {"link.png", "link-to-link.png", "to-new.png"}) {
    const fixture::RunResult run = render(link);
    EXPECT_EQ(run.exitCode, 0) << link << ": " << run.err;
  }
  EXPECT_TRUE(isPng("pictures/target.png"));
  EXPECT_TRUE(isPng("pictures/new.png"));
  // The links must still be links with the same text, and pictures must hold nothing but the two
  // targets.
  EXPECT_EQ(tree(), (std::vector<std::string>{"depth.png", "link-to-link.png -> link.png",
                                              "link.png -> pictures/target.png", "pictures",
                                              "pictures/new.png", "pictures/target.png",
                                              "to-new.png -> pictures/new.png"}));
}

TEST_F(VeldotOutput, ANameOf255BytesIsWritten) {
  // 251 + 4 = 255 bytes, the longest name common file systems allow. A temporary name made by
  // adding to this one would be too long to create.
  const std::string name = std::string(251, 'n') + ".png";
  const fixture::RunResult run = render(name);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(isPng(name));
}

TEST_F(VeldotOutput, AShortOptionWithAnEqualsSignTakesTheNameAfterIt) {
  const fixture::RunResult run = veldot({"render", "depth.png", "-o=out.png"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // Had the equals sign been kept, the file would be listed as =out.png.
  EXPECT_EQ(tree(), (std::vector<std::string>{"depth.png", "out.png"}));
}

TEST_F(VeldotOutput, StandardOutputAndCharacterDevicesAreWrittenThrough) {
  const fixture::RunResult toStdout = render("-");
  EXPECT_EQ(toStdout.exitCode, 0) << toStdout.err;
  // rfind from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(toStdout.out.rfind("\x89PNG", 0), 0u);
  const fixture::RunResult toNull = render("/dev/null");
  EXPECT_EQ(toNull.exitCode, 0) << toNull.err;
  struct stat null {};
  // Checks that the device node is still there and was not replaced by a regular file, as an
  // ordinary name would be.
  ASSERT_EQ(::stat("/dev/null", &null), 0);
  EXPECT_TRUE(S_ISCHR(null.st_mode));
  EXPECT_EQ(tree(), (std::vector<std::string>{"depth.png"}));
}

// The reader holds the FIFO open for writing too, so that its reads never see an end before the
// command has opened it; it stops at the PNG's last chunk, or after ten seconds without bytes.
TEST_F(VeldotOutput, AFifosReaderGetsTheWholePicture) {
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
  std::vector<uint8_t> received;
  // Reads on a thread of its own, because a FIFO holds a limited amount and the command could
  // block on a full one while the test waits for it to exit.
  std::thread reader([&] {
    const int fd = ::open(path("pipe").c_str(), O_RDWR);
    static const uint8_t kEnd[] = {'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    pollfd ready{fd, POLLIN, 0};
    // A timeout makes poll return 0 and ends the loop, so join() below returns even if the command
    // never writes.
    while (::poll(&ready, 1, 10000) == 1) {
      uint8_t chunk[4096];
      const ssize_t got = ::read(fd, chunk, sizeof chunk);
      if (got <= 0) break;
      received.insert(received.end(), chunk, chunk + got);
      // Looks at the end of everything received, not of the latest chunk, so an ending split
      // between two reads is still found.
      if (received.size() >= 8 && std::equal(received.end() - 8, received.end(), kEnd)) break;
    }
    ::close(fd);
  });
  const fixture::RunResult run = render("pipe");
  // Joined before received is read, since the thread appends to it without a lock.
  reader.join();
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // The same depth map rendered to a file gives the expected bytes, which relies on rendering
  // being repeatable.
  render("rendered.png");
  EXPECT_EQ(received, readBytes("rendered.png"));
  struct stat pipe {};
  // lstat reports on the name itself, so a FIFO replaced by a file or a link would be caught.
  ASSERT_EQ(::lstat(path("pipe").c_str(), &pipe), 0);
  EXPECT_TRUE(S_ISFIFO(pipe.st_mode));
}

}  // namespace
