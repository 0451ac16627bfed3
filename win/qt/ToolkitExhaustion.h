// The failures of the toolkit that it reports only with a warning while the
// process runs out of memory, and does not survive: a thread it could not
// make (its bus connection, its X event reader), for which it then waits
// without end, and its connection to the X server closed for want of memory,
// after which it ends the process by itself without saying why. The window
// ends on them as on exhausted memory anywhere else, with the fatal line and
// exit code 1, though without the box: the toolkit that would show it is
// what failed. Stateless: any thread.
#pragma once

class QString;

// Whether text, a message of the toolkit, reports such a failure.
bool IsToolkitExhaustion(const QString& text);
