// The program's entry point: the one application object runs.
#include "win/CWinApp.h"

int main() { return AfxRunApplication(); }
