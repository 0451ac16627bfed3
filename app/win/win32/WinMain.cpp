// The program's entry point: the one application object runs.
#include "CWinApp.h"

int main() { return AfxRunApplication(); }
