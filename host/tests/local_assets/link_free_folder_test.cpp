/*
 * Tests open_folder_without_links on a temporary tree that holds real folders, a file and two
 * folder links. The fixture builds that tree. A table of paths then runs once for each FolderWalk.
 * Each case checks the error code and, on success, that the opened descriptor is the same folder
 * as the path. A second test forks a child that makes openat2 fail with ENOSYS or EPERM. It then
 * checks that the call made without a walk argument still opens the real folder and refuses the
 * linked one with ELOOP.
 */
#include "local_assets/link_free_folder.h"

#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "common/temporary_folder.h"

namespace tarnwick::local_assets {
namespace {

namespace fs = std::filesystem;

class LinkFreeFolderTest : public ::testing::Test {
 protected:
  // The root is made canonical so that it holds no link of its own. The only links on any case's
  // path are then the two made here.
  LinkFreeFolderTest() : root_(fs::canonical(folder_.path())) {
    folder_.make_folder("real/inner");
    folder_.make_folder("outside/inner");
    folder_.write("real/file.txt", "x");
    // "real/link" leads to "outside", which also has an "inner". Reaching "outside/inner" through
    // it must still fail.
    fs::create_directory_symlink(root_ / "outside", root_ / "real/link");
    // The space in "real link" keeps it beside "real". "real link/inner" then names the real
    // "real/inner", but only through a link one level up.
    fs::create_directory_symlink(root_ / "real", root_ / "real link");
  }

  // folder_ is declared before root_ and so is built first. The root_ initializer relies on this
  // when it calls folder_.path().
  tarnwick::testing::TemporaryFolder folder_;
  fs::path root_;
};

// Both walks, so that the one taken where openat2 is missing is tried too.
class LinkFreeFolderWalkTest : public LinkFreeFolderTest,
                               public ::testing::WithParamInterface<FolderWalk> {};

TEST_P(LinkFreeFolderWalkTest, OpensTheFolderAtThePathThroughNoLink) {
  struct Case {
    std::string name;
    fs::path folder;
    int error;  // 0: opens the folder itself
  };
  const Case cases[] = {
      {"a folder", root_ / "real/inner", 0},
      {"a folder written with a trailing separator", root_.string() + "/real/inner/", 0},
      {"the root", "/", 0},
      {"a link to a folder", root_ / "real/link", ELOOP},
      {"a folder below a link", root_ / "real/link/inner", ELOOP},
      {"a folder below a link higher up", root_ / "real link/inner", ELOOP},
      {"a missing folder", root_ / "real/gone", ENOENT},
      {"a file in a folder's place", root_ / "real/file.txt", ENOTDIR},
      {"a relative path", "real/inner", EINVAL},
  };
  // Each case is checked through the same call with the walk taken from the test parameter.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LinkFreeFolder opened = open_folder_without_links(c.folder, GetParam());
    EXPECT_EQ(opened.error, c.error) << std::strerror(opened.error);
    EXPECT_EQ(static_cast<bool>(opened.folder), c.error == 0);
    // On a failure there is no descriptor to compare with the path.
    if (c.error != 0 || !opened.folder) continue;
    struct stat at_path {};
    struct stat opened_info {};
    EXPECT_EQ(::stat(c.folder.c_str(), &at_path), 0);
    EXPECT_EQ(::fstat(opened.folder.get(), &opened_info), 0);
    // The same device and inode show that the descriptor is the folder at the path, not merely
    // some folder.
    EXPECT_EQ(opened_info.st_dev, at_path.st_dev);
    EXPECT_EQ(opened_info.st_ino, at_path.st_ino);
  }
}

INSTANTIATE_TEST_SUITE_P(Walks, LinkFreeFolderWalkTest,
                         ::testing::Values(FolderWalk::kernel, FolderWalk::one_by_one),
                         [](const ::testing::TestParamInfo<FolderWalk>& info) {
                           // These names become the suffixes of the generated test names.
                           return info.param == FolderWalk::kernel ? "Kernel" : "OneByOne";
                         });

// Makes openat2 fail with code in this process from now on, as an older
// kernel (ENOSYS) or a system-call filter that does not know it does.
bool refuse_openat2(int code) {
  // The filter loads the system call number. If it is openat2, the jump offset of 0 falls through
  // to the errno return. Any other call skips one step and is allowed. The code is masked to the
  // bits SECCOMP_RET_DATA holds.
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat2, 0, 1),
      BPF_STMT(BPF_RET | BPF_K,
               SECCOMP_RET_ERRNO | (static_cast<unsigned>(code) & SECCOMP_RET_DATA)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
  // Without root, the kernel installs a seccomp filter only once no_new_privs is set.
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

TEST_F(LinkFreeFolderTest, KernelWalkStillRefusesLinksWhereOpenat2IsRefused) {
  for (const int code : {ENOSYS, EPERM}) {
    SCOPED_TRACE(std::strerror(code));
    // The filter cannot be removed later, so it is set in a child. This keeps the test process and
    // the tests after it unaffected.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Exit status 3 reports that no filter could be set. The parent turns that status into a
      // skip rather than a failure.
      if (!refuse_openat2(code)) ::_exit(3);
      const LinkFreeFolder real = open_folder_without_links(root_ / "real/inner");
      const LinkFreeFolder linked = open_folder_without_links(root_ / "real/link/inner");
      ::_exit(real.folder && real.error == 0 && !linked.folder && linked.error == ELOOP ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "no system-call filter can be set here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the walk failed where openat2 is refused";
  }
}

}  // namespace
}  // namespace tarnwick::local_assets
