/*
 * Extracts the face name from the stored font.
 */
#include "formats/PrintSettings.h"

namespace tavir {

std::string LogFont::faceName() const
{
    std::string name;
    // Without a zero byte, the name ends after byte 49.
    for (int i = FaceNameOffset; i < FaceNameOffset + FaceNameSize && bytes[i] != 0; ++i)
        name += static_cast<char>(bytes[i]);
    return name;
}

}  // namespace tavir
