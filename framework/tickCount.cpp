#include "framework/tickCount.h"

#include <chrono>

namespace tavir {
namespace {

std::function<uint32_t()> &Source()
{
    static std::function<uint32_t()> source;
    return source;
}

const auto start = std::chrono::steady_clock::now();

}  // namespace

uint32_t GetCurrentTime()
{
    if (Source())
        return Source()();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    return static_cast<uint32_t>(ms.count());
}

void SetTickSourceForTesting(std::function<uint32_t()> source)
{
    Source() = std::move(source);
}

}  // namespace tavir
