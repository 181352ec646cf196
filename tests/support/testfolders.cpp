// Every test program runs in folders of its own: before main() it makes a fresh folder and points HOME and the
// XDG folders of settings, data, cache and runtime into it, so that QSettings, QStandardPaths (also in QtTest's
// test mode, which keeps everything under $HOME/.qttest) and the programs a test starts never see what another
// test program, or a second copy of this one, keeps at the same time. The folder goes when the program ends;
// what a crashed run left behind is removed by the next run once its process is gone.
//
// CTest names the place for these folders in KX_TEST_HOME (a folder per test inside the build folder); a
// program started by hand uses the system's temporary folder.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

const char *const Prefix = "kxtest-run-";
const char *const RootVariable = "KX_TEST_PRIVATE_FOLDERS";

// Removes the folders of runs whose process no longer exists.
void removeLeftovers(const std::filesystem::path &base)
{
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(base, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(Prefix, 0) != 0)
            continue;
        char *end = nullptr;
        const long pid = std::strtol(name.c_str() + std::char_traits<char>::length(Prefix), &end, 10);
        if (pid <= 0 || !end || *end != '-' || pid == long(::getpid()))
            continue;
        if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            std::filesystem::remove_all(entry.path(), error);
    }
}

class PrivateFolders
{
public:
    PrivateFolders()
    {
        // A program that a test starts (often the test program itself, in a mode of its own) runs in the
        // folders its parent chose for it, set in its environment.
        if (const char *parent = std::getenv(RootVariable); parent && *parent)
            return;
        const char *home = std::getenv("KX_TEST_HOME");
        const char *temp = std::getenv("TMPDIR");
        const std::filesystem::path base = home && *home ? home : (temp && *temp ? temp : "/tmp");
        std::error_code error;
        std::filesystem::create_directories(base, error);
        removeLeftovers(base);
        std::string pattern = (base / (Prefix + std::to_string(::getpid()) + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data()))
            return; // the environment stays as it is; the test then says what it could not write
        m_root = pattern;
        ::setenv(RootVariable, pattern.c_str(), 1);
        set("HOME", "home", 0755);
        set("XDG_CONFIG_HOME", "config", 0755);
        set("XDG_DATA_HOME", "data", 0755);
        set("XDG_CACHE_HOME", "cache", 0755);
        set("XDG_RUNTIME_DIR", "runtime", 0700);
    }

    ~PrivateFolders()
    {
        if (m_root.empty())
            return;
        std::error_code error;
        std::filesystem::remove_all(m_root, error);
    }

    PrivateFolders(const PrivateFolders &) = delete;
    PrivateFolders &operator=(const PrivateFolders &) = delete;

private:
    void set(const char *variable, const char *below, mode_t mode)
    {
        const std::string path = (m_root / below).string();
        ::mkdir(path.c_str(), mode);
        ::setenv(variable, path.c_str(), 1);
    }

    std::filesystem::path m_root;
};

const PrivateFolders folders;

} // namespace
