// Texts of the user interface by text number, in the current language.
#pragma once
#include <string>

// Text n of the current language with its "#" placeholders filled in order by a, b, c (a value
// "#" leaves its placeholder as it is); "Missing text <n>" when the language file lacks it.
std::string res_text(int n, const std::string& a = "#", const std::string& b = "#",
                     const std::string& c = "#");
