// Help by context number. The help pages are delivered as help/pelmora.html beside the other
// delivered data; a context opens the page at the anchor of its number in the desktop's browser.
// Without the page the user is told that no help is installed.
#pragma once
#include <functional>
#include <string>

// Path of the help page ("" when it is not installed).
std::string help_file();
// Opens the help contents (context 0) or the topic of a context number.
void help_show_context(int context);
void help_show_contents();
// Tests replace the browser call; it receives the URL that would be opened.
void help_set_opener(std::function<void(const std::string& url)> opener);
