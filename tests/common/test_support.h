// Helpers shared by the test programs.
#pragma once
#include <QTemporaryDir>
#include <string>
#include <vector>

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
// The data rows of a TAB-separated fixture table (blank and "#" lines left out), split at TABs.
std::vector<std::vector<std::string>> fixture_rows(const std::string& rel);
void write_all(const std::string& path, const std::string& data);
