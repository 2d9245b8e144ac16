/*
 * Prepares the process, then the application, then shows the one main window.
 */
#include "mainwindow.h"
#include "startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    Startup::prepareProcess();
    QApplication app(argc, argv);
    Startup::prepareApplication(app);
    MainWindow window;
    window.show();
    return app.exec();
}
