// Where the per-user data folder comes from: XDG_DATA_HOME first, then the home folder, and
// the account's home from the password database when HOME is unset or empty, so a game
// started without HOME never writes its profile into a relative ./.local.
#include <pwd.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/os.h"

namespace {

// Sets or unsets one variable for the test's lifetime, restoring what was there.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

std::string AccountHome() {
    const struct passwd* account = getpwuid(getuid());
    return account && account->pw_dir ? account->pw_dir : "";
}

TEST(UserFolders, DataFolderFollowsTheEnvironmentThenTheAccount) {
    const std::string account = AccountHome();
    ASSERT_FALSE(account.empty()) << "this account has no home in the password database";
    struct Case {
        const char* xdg;
        const char* home;
        std::string expected;
    } cases[] = {
        {"/xdg/data", "/home/someone", "/xdg/data/Gleamix"},
        {"/xdg/data/", nullptr, "/xdg/data/Gleamix"},
        {"", "/home/someone", "/home/someone/.local/share/Gleamix"},
        {nullptr, "/home/someone", "/home/someone/.local/share/Gleamix"},
        {nullptr, nullptr, account + "/.local/share/Gleamix"},
        {nullptr, "", account + "/.local/share/Gleamix"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("XDG_DATA_HOME=") + (c.xdg ? c.xdg : "(unset)") +
                     " HOME=" + (c.home ? c.home : "(unset)"));
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(platform::UserDataFolder(), c.expected);
    }
}

}  // namespace
