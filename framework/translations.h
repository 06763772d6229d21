#pragma once
// German texts for Qt's own buttons and dialogs (qtbase_de from Qt's translations folder).

namespace tavir {

// Installs the translation into the running application. False when it is missing
// (Qt's English texts then stay).
bool LoadGermanTranslations();

}  // namespace tavir
