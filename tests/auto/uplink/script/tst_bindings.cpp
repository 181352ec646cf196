// The key and box bindings: each case of the script files runs in a fresh host state, in its own
// empty working directory, and must finish without a Lua error.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "box/kxbox.h"
#include "script/kxscript.h"

namespace {

namespace fs = std::filesystem;

struct Case
{
    std::string file;
    std::string name;
    std::string body;
    int line = 0;
};

// Test names and failure messages show the case's name only.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.file << ":" << c.line << " " << c.name;
}

std::string readText(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Cases start at lines "--- case: <name>" and run to the next such line.
std::vector<Case> loadCases()
{
    std::vector<Case> cases;
    for (const char *file : {"bind_pki.lua", "bind_box.lua"}) {
        std::istringstream in(readText(fs::path(KX_BIND_SCRIPTS) / file));
        std::string line;
        int n = 0;
        const std::string marker = "--- case: ";
        while (std::getline(in, line)) {
            ++n;
            if (line.compare(0, marker.size(), marker) == 0) {
                cases.push_back({file, line.substr(marker.size()), std::string(), n});
                continue;
            }
            if (!cases.empty() && cases.back().file == file)
                cases.back().body += line + "\n";
        }
    }
    return cases;
}

class Bindings : public ::testing::TestWithParam<Case>
{
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/kx_bind_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        old_ = fs::current_path();
        fs::current_path(dir_);
        ASSERT_EQ(app_open_lua("tst_uplink_bindings"), 0);
    }

    void TearDown() override
    {
        app_close_lua();
        fs::current_path(old_);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    fs::path dir_, old_;
};

TEST_P(Bindings, Runs)
{
    const Case &c = GetParam();
    lua_State *L = app_lua_state();
    ASSERT_NE(L, nullptr);
    lua_pushstring(L, dir_.c_str());
    lua_setglobal(L, "TMP");
    const std::string prelude = readText(fs::path(KX_BIND_SCRIPTS) / "bind_prelude.lua");
    ASSERT_EQ(app_run_lua("bind_prelude.lua", prelude.data(), prelude.size()), 0);
    // Blank lines keep the chunk's line numbers equal to the file's.
    const std::string chunk = std::string(static_cast<size_t>(c.line), '\n') + c.body;
    const std::string name = "@" + c.file;
    EXPECT_EQ(app_run_lua(name.c_str(), chunk.data(), chunk.size()), 0) << c.file << ": " << c.name;
}

// A box the host pushes is seen by scripts as kxbox.current(); a record in caller memory is not
// counted and outlives the script value that wraps it.
TEST(BindingsHost, CurrentBoxIsThePushedOne)
{
    ASSERT_EQ(app_open_lua("tst_uplink_bindings"), 0);
    kxbox box;
    kxbox_init(&box);
    box.refs = KX_REF_UNCOUNTED;
    kxbox_set_meta(&box, KXBOX_META_FLAG_SCRIPT);
    ASSERT_EQ(app_push_kxbox(nullptr, &box), 0);
    const std::string script = "local b = kxbox.current()\n"
                               "assert(b.meta_flags == KXBOX_META_FLAG_SCRIPT)\n"
                               "assert(#kxbox.stack() == 1 and kxbox.stack()[1] == b)\n";
    EXPECT_EQ(app_run_lua("current", script.data(), script.size()), 0);
    EXPECT_EQ(app_pop_kxbox(nullptr), nullptr);
    const std::string after = "assert(kxbox.current() == nil)\n collectgarbage() collectgarbage()\n";
    EXPECT_EQ(app_run_lua("after", after.data(), after.size()), 0);
    app_close_lua();
    EXPECT_EQ(box.refs, KX_REF_UNCOUNTED);
    kxbox_free(&box);
}

INSTANTIATE_TEST_SUITE_P(Scripts, Bindings, ::testing::ValuesIn(loadCases()),
    [](const ::testing::TestParamInfo<Case> &info) { return info.param.name; });

} // namespace
