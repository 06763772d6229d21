// Writes the collation lead-key table of the ICU this is built with, the
// version of the collator it was made from and the version of ICU itself, as
// the constants that platform/collate.cpp includes. Usage: collate_table_gen OUT
#include <cstdio>
#include <fstream>
#include <sstream>
#include <unicode/ucol.h>
#include <unicode/uversion.h>

#include "platform/collateRanks.h"

namespace {

template <typename T> void writeArray(std::ostream &out, const std::array<T, 256> &a)
{
    out << "    {{";
    for (size_t i = 0; i < a.size(); ++i)
        out << (i % 32 == 0 ? "\n        " : " ") << static_cast<unsigned>(a[i]) << ',';
    out << "\n    }},\n";
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: collate_table_gen OUT\n");
        return 2;
    }
    UCollator *full = tavir::OpenGermanCollator(UCOL_TERTIARY);
    const tavir::PrimaryRanks ranks = tavir::BuildPrimaryRanks(full);
    // Without a collator the version stays zero, which no collator has: the
    // program then builds the table itself.
    UVersionInfo version{};
    if (full) {
        ucol_getVersion(full, version);
        ucol_close(full);
    }
    std::ostringstream out;
    out << "// Made by collate_table_gen from ICU " << U_ICU_VERSION << ".\n"
        << "constexpr PrimaryRanks kGeneratedRanks{\n";
    writeArray(out, ranks.rank);
    writeArray(out, ranks.beforeContraction);
    writeArray(out, ranks.continuesContraction);
    out << "};\nconstexpr uint8_t kGeneratedCollatorVersion[U_MAX_VERSION_LENGTH] = {";
    for (int i = 0; i < U_MAX_VERSION_LENGTH; ++i)
        out << (i ? ", " : "") << static_cast<unsigned>(version[i]);
    out << "};\n";
    // The ICU library the table was made with: while the program runs with the
    // same one, the collator's version is the same, and it need not be opened.
    UVersionInfo icu{};
    u_getVersion(icu);
    out << "constexpr uint8_t kGeneratedIcuVersion[U_MAX_VERSION_LENGTH] = {";
    for (int i = 0; i < U_MAX_VERSION_LENGTH; ++i)
        out << (i ? ", " : "") << static_cast<unsigned>(icu[i]);
    out << "};";
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file << out.str() << '\n';
    return file.good() ? 0 : 1;
}
