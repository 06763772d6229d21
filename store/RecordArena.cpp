#include "store/RecordArena.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#define TAVIR_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVIR_ASAN 1
#endif
#endif

#ifdef TAVIR_ASAN
#include <sanitizer/asan_interface.h>
#else
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

namespace tavir {
namespace {

constexpr size_t kHugePage = size_t(2) << 20;
constexpr size_t kSmallBlock = size_t(64) << 10;
constexpr size_t kAlign = 8;
constexpr size_t kSlotRun = 64;  // record slots carved at once beyond the expected ones

#ifdef TAVIR_ASAN
// Blocks come from the heap, so that the leak checker sees the pointers that
// records hold; freed slots and unused room are poisoned.
constexpr bool kMapBlocks = false;
#else
constexpr bool kMapBlocks = true;
#endif

size_t roundUp(size_t n, size_t to)
{
    return (n + to - 1) / to * to;
}

}  // namespace

RecordArena *RecordArena::Create(size_t slots, size_t valueBytes, size_t slotSize, Pages pages, size_t hugeAdvised)
{
    // In whole huge pages: a part of one is advised for none.
    auto *arena = new RecordArena(roundUp(std::max(slotSize, sizeof(FreeSlot)), alignof(std::max_align_t)), pages,
                                  hugeAdvised / kHugePage * kHugePage);
    try {
        const size_t run = slots * arena->slotSize_;
        // Values are carved 8-byte aligned: room for the rounding of each.
        arena->addBlock(std::max(run + valueBytes + slots * kAlign, kSmallBlock));
        if (run) {
            arena->slotNext_ = arena->carve(run, alignof(std::max_align_t));
            arena->slotEnd_ = arena->slotNext_ + run;
        }
    } catch (...) {
        delete arena;
        throw;
    }
    return arena;
}

RecordArena::~RecordArena()
{
    for (const Block &b : blocks_) {
        if (b.mapped) {
            ::munmap(b.base, b.size);
        } else {
            ASAN_UNPOISON_MEMORY_REGION(b.base, b.size);
            ::operator delete(b.base, std::align_val_t(kHugePage));
        }
    }
}

void RecordArena::addBlock(size_t atLeast)
{
    const bool huge = atLeast >= kHugePage && pages_ == Pages::HugeWhereOffered && hugeAdvised_ > 0;
    // The whole huge pages inside the block are advised; the rest, less than
    // one, keeps small pages, so that only what is used becomes resident.
    const size_t size = roundUp(atLeast, kSmallBlock);
    Block block{nullptr, size, kMapBlocks};
    blocks_.reserve(blocks_.size() + 1);
    if (kMapBlocks) {
        // Mapped one huge page larger, then trimmed to a 2 MB boundary, so that
        // the kernel can back the block with huge pages from its first byte.
        // Where the address space does not allow the larger mapping (a limit
        // on it), the block is mapped as it is.
        size_t mapped = huge ? size + kHugePage : size;
        void *p = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED && huge) {
            mapped = size;
            p = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        }
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        char *base = static_cast<char *>(p);
        if (huge && mapped > size) {
            char *aligned = reinterpret_cast<char *>(roundUp(reinterpret_cast<uintptr_t>(base), kHugePage));
            if (aligned > base)
                ::munmap(base, static_cast<size_t>(aligned - base));
            if (char *tail = aligned + size; tail < base + mapped)
                ::munmap(tail, static_cast<size_t>(base + mapped - tail));
            base = aligned;
        }
#ifdef MADV_HUGEPAGE
        // Advice only: ignored where not offered. An aligned block advises its
        // whole huge pages; an unaligned one all of it (the kernel uses what
        // lies aligned inside). At most the first hugeAdvised_ bytes are
        // advised (HugeAdvised).
        if (huge) {
            const size_t advised = std::min(mapped > size ? size / kHugePage * kHugePage : size, hugeAdvised_);
            if (::madvise(base, advised, MADV_HUGEPAGE) == 0)
                block.advised = advised;
        }
#endif
        block.base = base;
    } else {
        block.base = static_cast<char *>(::operator new(size, std::align_val_t(kHugePage)));
        ASAN_POISON_MEMORY_REGION(block.base, size);
    }
    blocks_.push_back(block);
    reserved_ += size;
    next_ = block.base;
    end_ = block.base + size;
}

void RecordArena::PopulateHugePages() noexcept
{
#ifdef MADV_POPULATE_WRITE
    // Advice as well: a system without it leaves the pages to the first write.
    if (!blocks_.empty() && blocks_.front().advised > 0)
        ::madvise(blocks_.front().base, blocks_.front().advised, MADV_POPULATE_WRITE);
#endif
}

char *RecordArena::carve(size_t n, size_t align)
{
    char *p = reinterpret_cast<char *>(roundUp(reinterpret_cast<uintptr_t>(next_), align));
    if (p > end_ || static_cast<size_t>(end_ - p) < n) {
        addBlock(std::max({n, GrowthStep, reserved_}));
        p = next_;  // a block starts on a page
    }
    next_ = p + n;
    used_ += n;
    ASAN_UNPOISON_MEMORY_REGION(p, n);
    return p;
}

char *RecordArena::AllocateBytes(size_t n)
{
    return carve(roundUp(std::max<size_t>(n, 1), kAlign), kAlign);
}

void *RecordArena::AllocateSlot()
{
    void *slot;
    if (freeSlots_) {
        ASAN_UNPOISON_MEMORY_REGION(freeSlots_, slotSize_);
        FreeSlot *s = freeSlots_;
        freeSlots_ = s->next;
        slot = s;
    } else {
        if (slotNext_ == slotEnd_) {
            slotNext_ = carve(kSlotRun * slotSize_, alignof(std::max_align_t));
            slotEnd_ = slotNext_ + kSlotRun * slotSize_;
        }
        slot = slotNext_;
        slotNext_ += slotSize_;
    }
    AddRef();
    return slot;
}

void RecordArena::ReleaseSlot(void *slot) noexcept
{
    auto *s = static_cast<FreeSlot *>(slot);
    s->next = freeSlots_;
    freeSlots_ = s;
    ASAN_POISON_MEMORY_REGION(slot, slotSize_);
    Release();
}

void RecordArena::Release() noexcept
{
    if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

}  // namespace tavir
