// The toolkit's icon behind an icon handle of LoadIcon. The icons live as
// long as the process. Single-threaded.
#pragma once

#include "WinTypes.h"

class QIcon;

// The icon of handle, or null for a null handle.
const QIcon* IconOf(HICON handle);
