#pragma once
// The memory of one database's records and values: a few large blocks, the first
// one sized from the file being read, later ones each as large as all before
// (at least GrowthStep). Blocks of a huge page or more are aligned to 2 MB and
// their first whole huge pages (up to 16 MB) advised for transparent huge pages,
// so that reading a file faults a few large pages instead of thousands of small
// ones; only the pages written to count as resident, and the rest of a block
// keeps small pages, so a block sized to need raises no peak.
//
// Record slots of one fixed size are taken from runs of their own (the first
// block begins with room for the records expected, later runs hold a few dozen)
// and reused after release, so that a walk along the list reads the records
// side by side; value bytes are carved from the rest of the blocks, one record's
// after the other's, and live as long as the block.
// The arena counts its owner (the database) and every record slot handed out,
// and frees all its blocks at once when the last of them is gone: a record that
// outlives its database (held by an undo step) keeps the arena's memory valid.
//
// An arena is used by one thread at a time (like the database it belongs to);
// only its count is atomic.
#include <atomic>
#include <cstddef>
#include <vector>

namespace tavir {

class RecordArena {
public:
    // Whether large blocks are advised for huge pages. Small pages suit a read
    // that runs beside the program's start: there huge pages were slow to fault
    // in (milliseconds each, where the system must first get them back) in a
    // third of the starts measured, small ones never.
    enum class Pages { HugeWhereOffered, Small };

    // The bytes of a block advised for huge pages at most: enough for a full
    // database, while a system that has handed its free 2 MB blocks back to a
    // hypervisor makes each huge page beyond the few it keeps ready cost
    // milliseconds to fault in again (a large file's first read after a pause
    // took four times as long as with small pages). Arenas made for one read
    // share it.
    static constexpr size_t HugeAdvised = size_t(16) << 20;

    // An arena with room for slots records and valueBytes more (0, 0: a small
    // first block), counting the caller as its owner, advising at most
    // hugeAdvised bytes of each block for huge pages (in whole huge pages:
    // none below one). Throws std::bad_alloc
    // when no memory is left.
    static RecordArena *Create(size_t slots, size_t valueBytes, size_t slotSize, Pages pages = Pages::HugeWhereOffered,
                               size_t hugeAdvised = HugeAdvised);

    RecordArena(const RecordArena &) = delete;
    RecordArena &operator=(const RecordArena &) = delete;

    // A record slot of slotSize bytes (aligned for any scalar); counts as a
    // reference until it is released.
    void *AllocateSlot();
    void ReleaseSlot(void *slot) noexcept;
    // n bytes, 8-byte aligned, valid while the arena lives.
    char *AllocateBytes(size_t n);

    void AddRef() noexcept { refs_.fetch_add(1, std::memory_order_relaxed); }
    // Drops one reference; the last one frees every block.
    void Release() noexcept;

    // Faults in now what the first block advises for huge pages (where the
    // system can). A reader that fills the arena on another thread calls it
    // first: after the machine had idled, helper threads that took their huge
    // pages themselves took several times as long as one thread taking them
    // all beforehand.
    void PopulateHugePages() noexcept;

    // Bytes of address space the blocks take, and bytes handed out of them.
    size_t ReservedBytes() const { return reserved_; }
    size_t UsedBytes() const { return used_; }
    size_t BlockCount() const { return blocks_.size(); }

    // The smallest step a full arena grows by.
    static constexpr size_t GrowthStep = size_t(1) << 20;

private:
    RecordArena(size_t slotSize, Pages pages, size_t hugeAdvised)
        : slotSize_(slotSize), pages_(pages), hugeAdvised_(hugeAdvised)
    {}
    ~RecordArena();
    void addBlock(size_t atLeast);
    char *carve(size_t n, size_t align);

    struct Block {
        char *base;
        size_t size;
        bool mapped;
        size_t advised = 0;  // bytes from base advised for huge pages
    };
    struct FreeSlot {
        FreeSlot *next;
    };

    const size_t slotSize_;
    const Pages pages_;
    const size_t hugeAdvised_;
    std::atomic<size_t> refs_{1};
    std::vector<Block> blocks_;
    char *next_ = nullptr;  // the free rest of the newest block
    char *end_ = nullptr;
    char *slotNext_ = nullptr;  // the free rest of the current run of slots
    char *slotEnd_ = nullptr;
    FreeSlot *freeSlots_ = nullptr;
    size_t reserved_ = 0;
    size_t used_ = 0;
};

}  // namespace tavir
