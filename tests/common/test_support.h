// Helpers shared by the test programs.
#pragma once
#include <QTemporaryDir>
#include <string>

// A private program folder ($PELMORA_HOME) for the life of the object.
class TempHome {
public:
    TempHome();
    ~TempHome();
    std::string path() const;
    std::string file(const std::string& name) const { return path() + "/" + name; }

private:
    QTemporaryDir dir_;
    std::string old_;
    bool had_old_ = false;
};

std::string fixture_path(const std::string& rel);  // tests/fixtures/<rel>
std::string read_all(const std::string& path);
void write_all(const std::string& path, const std::string& data);
