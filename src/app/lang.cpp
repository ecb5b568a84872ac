#include "app/lang.h"

// Placeholder until the language file reader exists.
std::string res_text(int n, const std::string&, const std::string&, const std::string&) {
    return "Missing text " + std::to_string(n);
}
