#pragma once

#include "Utility/FormKit.h"

class QLabel;
class TClickLabel;
class TSmartButton_NRL;

// The about box: the product logo, the program version, the maker's web
// address (two labels that open it) and contact lines.
class TAbout_FRM : public TWorkForm_FRM
{
    Q_OBJECT
public:
    TAbout_FRM();

    QLabel *Logo_IMG = nullptr;
    QLabel *Version_LBL = nullptr;
    TClickLabel *WebSite_LBL = nullptr;
    TClickLabel *Site_LBL = nullptr;
    QLabel *Tel_LBL = nullptr;
    QLabel *Rights_LBL = nullptr;
    TSmartButton_NRL *Close_BTN = nullptr;

protected:
    void FormShow() override;
};

extern TAbout_FRM *About_FRM;
