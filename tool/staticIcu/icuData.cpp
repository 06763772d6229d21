// The ICU data of a tavir-tool that carries ICU's code itself: the data stays in
// the system's ICU data library, which is mapped at start (it has nothing to
// relocate) and handed to ICU before anything asks for it. The program file
// holds, under the name ICU looks for, only an empty package, so that it does
// not carry the data twice.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <dlfcn.h>
#include <unicode/udata.h>
#include <unicode/utypes.h>
#include <unistd.h>

namespace tavir::tool {

// An ICU common-data package without entries: its header (the header size,
// two magic bytes and the data information) followed by an entry count of 0.
struct EmptyPackage {
    uint16_t headerSize;
    uint8_t magic1, magic2;
    UDataInfo info;
    uint8_t padding[8];
    uint32_t count;
    uint32_t reserved[3];
};

}  // namespace tavir::tool

extern "C" {
extern const tavir::tool::EmptyPackage U_ICUDATA_ENTRY_POINT;
alignas(16) const tavir::tool::EmptyPackage U_ICUDATA_ENTRY_POINT = {
    offsetof(tavir::tool::EmptyPackage, count),
    0xda,
    0x27,
    {sizeof(UDataInfo),
     0,
     U_IS_BIG_ENDIAN,
     U_CHARSET_FAMILY,
     U_SIZEOF_UCHAR,
     0,
     {'C', 'm', 'n', 'D'},
     {1, 0, 0, 0},
     {0, 0, 0, 0}},
    {},
    0,
    {},
};
}

namespace {

constexpr char kDataLibrary[] = "libicudata.so." U_ICU_VERSION_SHORT;
constexpr char kDataSymbol[] = "icudt" U_ICU_VERSION_SHORT "_dat";

// Runs before every other initializer of the program.
__attribute__((constructor(101))) void loadIcuData()
{
    void *library = ::dlopen(kDataLibrary, RTLD_NOW | RTLD_LOCAL);
    const void *data = library ? ::dlsym(library, kDataSymbol) : nullptr;
    UErrorCode status = U_ZERO_ERROR;
    if (data)
        udata_setCommonData(data, &status);
    if (!data || U_FAILURE(status)) {
        // As the system's loader does for a library it cannot find.
        std::fprintf(stderr, "tavir-tool: error while loading shared libraries: %s: %s\n", kDataLibrary,
                     data ? u_errorName(status) : ::dlerror());
        ::_exit(127);
    }
}

}  // namespace
