// The icons of the application's resources. LoadIcon is what the
// application calls; IconOf is the layer's own way from a handle to the
// toolkit's icon; SavePngIcon writes one picture of an icon to a file. The
// icons live as long as the process. Single-threaded.
// What every layer's header of this name declares: ../WindowLayer.h.
#pragma once

#include "win/qt/WinTypes.h"

class QIcon;

// The icon with that id in the registered resources, loaded once and kept for
// the life of the process; null when there is none.
HICON LoadIcon(UINT id);

// The toolkit's icon of handle, or null for a null handle.
const QIcon* IconOf(HICON handle);

// Writes the size × size picture of the icon of handle to path (UTF-8) as a
// PNG file, for a desktop's icon theme: the very pixels that the window shows.
// An icon without a picture of that size gives the largest of its pictures
// whose side divides size, each pixel made a square of whole pixels (48 from
// 16 × 3, 64 from 32 × 2), so that the file has the picture's colours only
// and even rows; a size that no side divides gives the largest picture
// scaled by nearest pixel, still without a blended colour. Needs no application object. True when the
// file was written; false for a null handle, an icon without pictures, a size outside 1 to 256 or a
// failed write.
bool SavePngIcon(HICON handle, int size, const char* path);
