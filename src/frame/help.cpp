/*
 * Opens the installed help page in the browser, at the anchor of a context number when one is
 * given. The finished URL goes through the pointer help_opener, so what opens it can be exchanged.
 */
#include "frame/help.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include "frame/lang.h"
#include "platform/dialogs.h"
#include "platform/system.h"

namespace {
void open_in_browser(const std::string& url) {
    QDesktopServices::openUrl(QUrl(QString::fromStdString(url), QUrl::StrictMode));
}
}  // namespace

void (*help_opener)(const std::string& url) = open_in_browser;

std::string help_file() {
    std::string p = delivered_data_dir() + "/help/pelmora.html";
    return QFileInfo(QString::fromLocal8Bit(p)).isFile() ? p : std::string();
}

void help_show_context(int context) {
    std::string file = help_file();
    if (file.empty()) {
        msg_box(res_text(996), mb_information);
        return;
    }
    QUrl url = QUrl::fromLocalFile(QString::fromLocal8Bit(file));
    // A context of 0 or below adds no fragment, so the page opens at its top.
    if (context > 0) url.setFragment(QString::number(context));
    std::string u = url.toString(QUrl::FullyEncoded).toStdString();
    help_opener(u);
}

void help_show_contents() {
    help_show_context(0);
}
