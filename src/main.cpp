#include <QApplication>

#include "app/program.h"
#include "platform/fault_guard.h"

int main(int argc, char** argv) {
    GuardedApplication app(argc, argv);
    program_init();
    const int rc = program_start() ? QApplication::exec() : 0;
    program_end();
    return rc;
}
