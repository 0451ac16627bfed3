// What the layer's entry points (the program's and the tests') do first:
// register the common controls and the fatal error box.
#pragma once

void InitialiseWindowLayer();
