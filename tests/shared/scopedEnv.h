#pragma once
// An environment variable set, or taken away, for one scope; what it was comes
// back when the scope ends (also by a failed assertion).
#include <cstdlib>
#include <optional>
#include <string>

namespace tavir {

class ScopedEnv {
public:
    // Sets name to value, or removes it where value is empty (std::nullopt).
    ScopedEnv(const char *name, const std::optional<std::string> &value) : name_(name)
    {
        if (const char *old = std::getenv(name))
            old_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    const char *name_;
    std::optional<std::string> old_;
};

}  // namespace tavir
