#include "frame/help.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include "frame/lang.h"
#include "platform/dialogs.h"
#include "platform/system.h"

namespace {
std::function<void(const std::string&)>& opener() {
    static std::function<void(const std::string&)> f;
    return f;
}
}  // namespace

std::string help_file() {
    std::string p = delivered_data_dir() + "/help/pelmora.html";
    return QFileInfo(QString::fromLocal8Bit(p)).isFile() ? p : std::string();
}

void help_set_opener(std::function<void(const std::string&)> f) {
    opener() = std::move(f);
}

void help_show_context(int context) {
    std::string file = help_file();
    if (file.empty()) {
        msg_box(res_text(996), mb_information);
        return;
    }
    QUrl url = QUrl::fromLocalFile(QString::fromLocal8Bit(file));
    if (context > 0) url.setFragment(QString::number(context));
    std::string u = url.toString(QUrl::FullyEncoded).toStdString();
    if (opener())
        opener()(u);
    else
        QDesktopServices::openUrl(url);
}

void help_show_contents() {
    help_show_context(0);
}
