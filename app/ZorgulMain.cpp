// The directory window's one application object. main() is the window
// layer's: it creates the toolkit and runs this object's InitInstance.
#include "app/CDirectoryApp.h"

CDirectoryApp theApp;
