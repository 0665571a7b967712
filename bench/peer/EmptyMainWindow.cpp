// The peer of the start-up benchmark: an empty Qt main window that opens the program's
// encrypted database once before it shows, so both pay the key derivation.
#include <QApplication>
#include <QMainWindow>

#include "platform/db/Connection.h"
#include "Utility/GlobalResource_UNT.h"

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    if (argc < 3)
        return 2;
    const QString database = QString::fromLocal8Bit(argv[1]);
    const QString title = QString::fromLocal8Bit(argv[2]);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    Tarkeen::Db::Connection connection;
    connection.Open(database, TGlobalResources::db_Password());
    QMainWindow window;
    window.setWindowTitle(title);
    window.resize(854, 562);
    window.show();
    return app.exec();
}
