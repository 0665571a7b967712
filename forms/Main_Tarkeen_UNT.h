#pragma once

#include <QMainWindow>

// The program's main window.
class TMain_Tarkeen_FRM : public QMainWindow
{
    Q_OBJECT
public:
    explicit TMain_Tarkeen_FRM(QWidget *parent = nullptr);
};
