/*
 * Asks file_backup_make for the backup and turns its failure into a message and false.
 */
#include "frame/datei_backup.h"

#include "frame/lang.h"
#include "platform/dialogs.h"
#include "platform/helpers.h"

bool datei_backup(const std::string& path, bool backups_on) {
    if (file_backup_make(path, backups_on)) return true;
    msg_box(res_text(1520), mb_critical);
    return false;
}
