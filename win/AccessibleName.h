// The name by which assistive technology (a screen reader) announces a
// control that has no label before it in its template, such as the result
// list and the progress bar. A static text placed right before an input in
// the template already names that input on every layer. Single-threaded.
#pragma once

class CWnd;

// Gives control the accessible name text (UTF-8). Nothing is shown.
void SetAccessibleName(CWnd& control, const char* text);
