// Help by context number. The help pages are delivered as help/pelmora.html beside the other
// delivered data; a context opens the page at the anchor of its number in the desktop's browser.
// Without the page the user is told that no help is installed.
#pragma once
#include <string>

// Path of the help page ("" when it is not installed).
std::string help_file();
// Opens the help contents (context 0) or the topic of a context number.
void help_show_context(int context);
void help_show_contents();
// Opens a URL in the desktop's browser; tests put a function of their own in its place.
extern void (*help_opener)(const std::string& url);
