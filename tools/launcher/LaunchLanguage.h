// The language that the launcher's texts came out in, so that Qt's own
// dialogs (the folder dialog's buttons) can be given the same one: the
// language of the message catalogue that Translation.h opened. Reads the C
// library's gettext state; call after StartTranslation, from one thread.
#pragma once

#include <string>

// The language named by the open catalogue's header ("ru"), or an empty
// text when no catalogue serves the locale and the texts are English.
std::string CatalogueLanguage();
