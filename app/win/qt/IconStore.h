// The icons of the application's resources. LoadIcon is what the
// application calls; IconOf is the layer's own way from a handle to the
// toolkit's icon. The icons live as long as the process. Single-threaded.
#pragma once

#include "WinTypes.h"

class QIcon;

// The icon with that id in the registered resources, loaded once and kept for
// the life of the process; null when there is none.
HICON LoadIcon(UINT id);

// The toolkit's icon of handle, or null for a null handle.
const QIcon* IconOf(HICON handle);
