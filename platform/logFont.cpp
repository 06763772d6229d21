/*
 * Fills the whole 32-byte name field, zero-padding short names and terminating long ones.
 */
#include "platform/logFont.h"

#include <cstring>

namespace tavir {

void SetFaceName(LOGFONT &lf, const char *name)
{
    std::strncpy(lf.lfFaceName, name, sizeof lf.lfFaceName - 1);
    lf.lfFaceName[sizeof lf.lfFaceName - 1] = 0;
}

}  // namespace tavir
