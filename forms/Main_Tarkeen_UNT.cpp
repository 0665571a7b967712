#include "forms/Main_Tarkeen_UNT.h"

#include <QApplication>

TMain_Tarkeen_FRM::TMain_Tarkeen_FRM(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Main_Tarkeen_FRM"));
    setWindowTitle(QApplication::applicationDisplayName());
    resize(800, 600);
}
