// Test helper: takes the program's single-instance lock like Tervane does at start and tells the test.
#include "frame/SingleInstance.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    SingleInstance instance;
    const bool locked = instance.tryAcquire();
    std::fputs(locked ? "locked\n" : "busy\n", stdout);
    std::fflush(stdout);
    if (!locked)
        return 0;
    // Holds the lock until the test closes our input or kills us.
    while (std::fgetc(stdin) != EOF) {
    }
    return 0;
}
