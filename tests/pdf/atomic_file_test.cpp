// The atomic file writer: what stands at the target name, why a save fails, what a failed or
// killed save leaves behind.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>

#include "pdf/atomic_file.h"
#include "test_tools.h"

namespace pdf {
namespace {

namespace fs = std::filesystem;

// Lists the bare file names in one folder, without recursing. Comparing these sets proves a save
// left no temporary file behind.
std::set<std::string> NamesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// lstat reports a symlink's own mode rather than its target's, which the link test needs. A failed
// call is recorded as a test failure, and the zeroed mode is returned.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info.st_mode;
}

// The lambda holds its own copy of the bytes, so it outlives the caller's string. The save is told
// whether sink.Write succeeded.
std::function<bool(ByteSink&)> Writes(const std::string& bytes) {
    return [bytes](ByteSink& sink) { return sink.Write(bytes); };
}

// Runs `body` in a child process and returns its exit status, or -signal when it was killed.
int InChild(const std::function<int()>& body) {
    const pid_t child = fork();
    // _exit leaves the child without running exit handlers or destructors of the parent's copied
    // state.
    if (child == 0) _exit(body());
    int status = 0;
    waitpid(child, &status, 0);
    // Exit codes are 0..255 and a signal comes back negated (SIGKILL → -9), so the two can never
    // be confused.
    return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
}

// Sets the process umask for one scope and restores the previous mask on destruction. Under mask
// 022 a newly created file gets 0666 & ~022 = 0644.
class ScopedUmask {
  public:
    explicit ScopedUmask(mode_t mask) : old_(umask(mask)) {}
    ~ScopedUmask() { umask(old_); }

  private:
    mode_t old_;
};

// Every case runs with the unnamed temporary file and with the named fallback.
class AtomicFile : public ::testing::TestWithParam<bool> {
  protected:
    // The test parameter is passed as the last argument: true selects the unnamed temporary, false
    // the named fallback.
    bool Save(const std::string& path, const std::function<bool(ByteSink&)>& write,
              int* error = nullptr) {
        return internal::WriteFileAtomically(path, write, error, GetParam());
    }
    // Each variant has its own folders: the variants may run at the same time.
    std::string Folder(const std::string& name) {
        return test::TempFolder(name + (GetParam() ? "-unnamed" : "-named"));
    }
};

// Names the two instantiations Unnamed and Named instead of using numeric indices.
INSTANTIATE_TEST_SUITE_P(Temporaries, AtomicFile, ::testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& p) {
                             return p.param ? "Unnamed" : "Named";
                         });

TEST_P(AtomicFile, WritesTheBytesAndLeavesNothingElse) {
    const std::string folder = Folder("atomic-writes");
    ASSERT_TRUE(Save(folder + "/out.pdf", Writes("new")));
    EXPECT_EQ(test::ReadFile(folder + "/out.pdf"), "new");
    // The set holding only out.pdf shows no temporary remained next to the target.
    EXPECT_EQ(NamesIn(folder), std::set<std::string>{"out.pdf"});
}

struct RefusedCase {
    const char* name;
    // Builds the situation inside the given folder and returns the path to save to.
    std::function<std::string(const std::string& folder)> prepare;  // returns the target
    int error;
};

// Each case expects an errno value, except the pipe, which reports this module's own
// kSaveTargetNotRegular code. A name ending in a slash counts as a folder.
TEST_P(AtomicFile, FailuresSayWhyAndTouchNothing) {
    const std::vector<RefusedCase> cases = {
        {"missing folder", [](const std::string& f) { return f + "/no/such/out.pdf"; }, ENOENT},
        {"folder is a file",
         [](const std::string& f) {
             test::WriteFile(f + "/plain", "x");
             return f + "/plain/out.pdf";
         },
         ENOTDIR},
        {"target is a folder",
         [](const std::string& f) {
             fs::create_directory(f + "/out.pdf");
             return f + "/out.pdf";
         },
         EISDIR},
        {"target is a pipe",
         [](const std::string& f) {
             mkfifo((f + "/out.pdf").c_str(), 0600);
             return f + "/out.pdf";
         },
         kSaveTargetNotRegular},
        {"name ends in a slash", [](const std::string& f) { return f + "/"; }, EISDIR},
    };
    for (const RefusedCase& c : cases) {
        const std::string folder = Folder("atomic-refused");
        const std::string target = c.prepare(folder);
        // The snapshot is taken after prepare, so only changes made by Save are compared.
        const std::set<std::string> before = NamesIn(folder);
        // A sentinel value proves that a failed Save overwrote the error.
        int error = 12345;
        EXPECT_FALSE(Save(target, Writes("new"), &error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_EQ(NamesIn(folder), before) << c.name;
    }
    // For errno values SaveErrorText gives the strerror text. The module's own code gets a text of
    // its own that differs from code 0's.
    EXPECT_EQ(SaveErrorText(EISDIR), std::strerror(EISDIR));
    EXPECT_NE(SaveErrorText(kSaveTargetNotRegular), SaveErrorText(0));
}

// The limit is set only inside a child process, so the test runner keeps writing normally.
TEST_P(AtomicFile, AWriteThatRunsOutOfRoomKeepsTheOldFile) {
    const std::string folder = Folder("atomic-full");
    const std::string target = folder + "/out.pdf";
    test::WriteFile(target, "old contents");
    // A file size limit fails the write the way a full disk does.
    const int status = InChild([&] {
        // Without ignoring SIGXFSZ, going past the limit would kill the child instead of failing
        // the write with EFBIG.
        signal(SIGXFSZ, SIG_IGN);
        // 4096 bytes against a 65536-byte payload makes the write fail partway, leaving a partial
        // temporary behind.
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        int error = 0;
        // The child turns the error into its exit status. 0 means the save unexpectedly succeeded,
        // which the EFBIG check then rejects.
        if (Save(target, Writes(std::string(1 << 16, 'x')), &error)) return 0;
        return error;
    });
    EXPECT_EQ(status, EFBIG) << SaveErrorText(status);
    // The target keeps its old bytes and the partial temporary is gone.
    EXPECT_EQ(test::ReadFile(target), "old contents");
    EXPECT_EQ(NamesIn(folder), std::set<std::string>{"out.pdf"});
}

TEST_P(AtomicFile, AReadOnlyFolderIsPermissionDenied) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    const std::string folder = Folder("atomic-readonly");
    // 0555 removes write permission from the folder, so no new file can be created in it.
    chmod(folder.c_str(), 0555);
    int error = 0;
    EXPECT_FALSE(Save(folder + "/out.pdf", Writes("new"), &error));
    // Permissions are restored before any check, so the folder stays removable even when a check
    // fails.
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(error, EACCES);
    EXPECT_EQ(SaveErrorText(error), std::strerror(EACCES));
}

TEST_P(AtomicFile, AWriterThatGivesUpKeepsTheOldFile) {
    const std::string folder = Folder("atomic-gives-up");
    const std::string target = folder + "/out.pdf";
    test::WriteFile(target, "old contents");
    // The sentinel -5 makes sure the reported 0 was written by Save.
    int error = -5;
    EXPECT_FALSE(Save(
        target, [](ByteSink& sink) { return sink.Write("half") && false; }, &error));
    // A writer that returns false is not a system error, so the error code is 0 and not an errno.
    EXPECT_EQ(error, 0);
    EXPECT_EQ(test::ReadFile(target), "old contents");
    EXPECT_EQ(NamesIn(folder), std::set<std::string>{"out.pdf"});
}

// The symlink at the target points outside its folder. The save must put a regular file where the
// link was and leave the file it pointed to untouched.
TEST_P(AtomicFile, ALinkAtTheNameIsReplacedNotFollowed) {
    const ScopedUmask mask(022);
    const std::string folder = Folder("atomic-link");
    const std::string victim = folder + "/victim.txt";
    test::WriteFile(victim, "precious");
    chmod(victim.c_str(), 0666);
    fs::create_directory(folder + "/out");
    const std::string target = folder + "/out/001.pdf";
    fs::create_symlink("../victim.txt", target);
    ASSERT_TRUE(Save(target, Writes("new")));
    EXPECT_EQ(test::ReadFile(victim), "precious");
    EXPECT_EQ(ModeOf(victim) & 07777, 0666u);
    EXPECT_TRUE(S_ISREG(ModeOf(target)));
    // The 0644 comes from umask 022 applied to a fresh file, not from the victim's 0666.
    EXPECT_EQ(ModeOf(target) & 07777, 0644u) << "the link's target lends no permissions";
    EXPECT_EQ(test::ReadFile(target), "new");
}

TEST_P(AtomicFile, OnlyTheUsersOwnFileKeepsItsPermissions) {
    const ScopedUmask mask(022);
    const std::string folder = Folder("atomic-modes");
    const std::string own = folder + "/own.pdf";
    test::WriteFile(own, "old");
    // 04750 includes the set-user-ID bit. Only the 0750 part may survive the save.
    chmod(own.c_str(), 04750);
    ASSERT_TRUE(Save(own, Writes("new")));
    EXPECT_EQ(ModeOf(own) & 07777, 0750u) << "set-id bits never carry over";

    // The remaining part hands a file to uid 65534. After the save it must carry the umask-derived
    // 0644 rather than its old 0666.
    if (geteuid() != 0) return;  // only the superuser can give a file away
    const std::string other = folder + "/other.pdf";
    test::WriteFile(other, "old");
    ASSERT_EQ(chown(other.c_str(), 65534, 65534), 0);
    chmod(other.c_str(), 0666);
    ASSERT_TRUE(Save(other, Writes("new")));
    EXPECT_EQ(ModeOf(other) & 07777, 0644u);
}

// This test is not parameterised and calls the public WriteFileAtomically. It runs once creating a
// new file and once replacing an existing one.
TEST(AtomicFileKilled, AKilledSaveLeavesNothingBehind) {
    for (const bool replacing : {false, true}) {
        const std::string folder = test::TempFolder("atomic-killed");
        const std::string target = folder + "/out.pdf";
        if (replacing) test::WriteFile(target, "old contents");
        const std::set<std::string> before = NamesIn(folder);
        const int status = InChild([&] {
            WriteFileAtomically(target, [](ByteSink& sink) {
                // A 1 MiB write makes sure the temporary has real content before the process dies.
                sink.Write(std::string(1 << 20, 'x'));
                // SIGKILL cannot be caught, so no cleanup code runs, and the writer never returns
                // its true.
                raise(SIGKILL);
                return true;
            });
            return 0;
        });
        EXPECT_EQ(status, -SIGKILL);
        // The listing must equal the snapshot, so a temporary left under any name would fail here.
        EXPECT_EQ(NamesIn(folder), before) << "replacing: " << replacing;
        if (replacing) {
            EXPECT_EQ(test::ReadFile(target), "old contents");
        }
    }
}

}  // namespace
}  // namespace pdf
