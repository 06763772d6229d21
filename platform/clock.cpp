#include "platform/clock.h"

#include <ctime>

namespace tavir {
namespace {
std::function<int32_t()> &timeSource()
{
    static std::function<int32_t()> source;
    return source;
}
}  // namespace

int32_t CurrentTime()
{
    if (auto &s = timeSource())
        return s();
    return static_cast<int32_t>(static_cast<uint32_t>(std::time(nullptr)));
}

void SetTimeSourceForTesting(std::function<int32_t()> source)
{
    timeSource() = std::move(source);
}

}  // namespace tavir
