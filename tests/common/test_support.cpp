#include "test_support.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

TempHome::TempHome() {
    const char* o = std::getenv("PELMORA_HOME");
    if (o) {
        had_old_ = true;
        old_ = o;
    }
    setenv("PELMORA_HOME", path().c_str(), 1);
}

TempHome::~TempHome() {
    if (had_old_)
        setenv("PELMORA_HOME", old_.c_str(), 1);
    else
        unsetenv("PELMORA_HOME");
}

std::string TempHome::path() const {
    return dir_.path().toLocal8Bit().toStdString();
}

std::string fixture_path(const std::string& rel) {
    return std::string(PELMORA_SOURCE_DIR) + "/tests/fixtures/" + rel;
}

std::string read_all(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

void write_all(const std::string& path, const std::string& data) {
    std::ofstream f(path, std::ios::binary);
    f << data;
}

std::vector<std::vector<std::string>> fixture_rows(const std::string& rel) {
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(fixture_path(rel));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f;
        std::stringstream ss(line);
        std::string x;
        while (std::getline(ss, x, '\t')) f.push_back(x);
        rows.push_back(f);
    }
    return rows;
}
