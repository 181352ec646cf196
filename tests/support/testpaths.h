#pragma once
// Where the fixtures (tests/data) and the build folder are. CTest hands both to every test program in its
// environment (KX_TEST_DATA, KX_BINARY_DIR) instead of compiling them in, so that no test's object names the
// checkout it was built in and a second checkout finds the first one's objects in the compiler cache. A program
// started by hand from <build>/bin finds them through its build folder's CMakeCache.txt.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#ifdef QT_CORE_LIB
#include <QString>
#endif

namespace kxtest {
namespace detail {

// <build>/bin/<program> -> <build>
inline std::string buildFolderOfThisProgram()
{
    // <filesystem> rather than POSIX readlink(): <unistd.h> would bring names such as link() into every test.
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !program.has_parent_path() || !program.parent_path().has_parent_path())
        return {};
    return program.parent_path().parent_path().string();
}

// The value of `key` in the build folder's CMakeCache.txt ("key:TYPE=value").
inline std::string cacheEntry(const std::string &build, const std::string &key)
{
    std::ifstream cache(build + "/CMakeCache.txt");
    std::string line;
    while (std::getline(cache, line)) {
        if (line.compare(0, key.size(), key) == 0 && line.size() > key.size() && line[key.size()] == ':') {
            const auto equals = line.find('=');
            if (equals != std::string::npos)
                return line.substr(equals + 1);
        }
    }
    return {};
}

inline std::string resolve(const char *variable)
{
    if (const char *value = std::getenv(variable); value && *value)
        return value;
    const std::string build = buildFolderOfThisProgram();
    std::string found;
    if (!build.empty() && !cacheEntry(build, "CMAKE_HOME_DIRECTORY").empty()) {
        found = std::string(variable) == "KX_BINARY_DIR" ? build
                                                         : cacheEntry(build, "CMAKE_HOME_DIRECTORY") + "/tests/data";
    }
    if (found.empty()) {
        std::fprintf(stderr, "%s is not set and this program does not run from a build folder's bin/: run it "
                             "through ctest, or set %s.\n", variable, variable);
        std::abort();
    }
    return found;
}

} // namespace detail

// The fixtures' folder, tests/data of the checkout.
inline const std::string &testDataFolder()
{
    static const std::string folder = detail::resolve("KX_TEST_DATA");
    return folder;
}

// The build folder.
inline const std::string &binaryFolder()
{
    static const std::string folder = detail::resolve("KX_BINARY_DIR");
    return folder;
}

} // namespace kxtest

// kxTestData("/relay/parameters.txt"): a path below the fixtures' folder; kxBinaryDir("/bin"): below the build
// folder.
inline std::string kxTestDataPath(const char *below = "")
{
    return kxtest::testDataFolder() + below;
}

#ifdef QT_CORE_LIB
inline QString kxTestData(const char *below = "")
{
    return QString::fromStdString(kxtest::testDataFolder()) + QString::fromUtf8(below);
}

inline QString kxBinaryDir(const char *below = "")
{
    return QString::fromStdString(kxtest::binaryFolder()) + QString::fromUtf8(below);
}
#endif
