// The backup before one of the own files is rewritten, with the message when it cannot be made.
#pragma once
#include <string>

// file_backup_make (platform/helpers.h); when the backup cannot be made, message 1520 and false:
// the writer then leaves the file alone.
bool datei_backup(const std::string& path, bool backups_on);
