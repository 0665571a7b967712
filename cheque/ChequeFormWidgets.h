#pragma once

#include <QString>

class QWidget;
class TSmartButton_NRL;
class TSmartCheckBox_NRL;
class TSmartEdit_NRL;
class TSmartLabel_NRL;

// The small controls the cheque form and its parts are built of.

// A caption in plain text.
TSmartLabel_NRL *Caption(const QString &Text, QWidget *Parent);
TSmartCheckBox_NRL *Check(const char *Name, const QString &Text, QWidget *Parent);
// A text edit of MaxLength characters (0: any).
TSmartEdit_NRL *TextEdit(const char *Name, int MaxLength, QWidget *Parent);
// A whole-number edit showing "0".
TSmartEdit_NRL *NumberEdit(const char *Name, int MaxLength, QWidget *Parent);
// A button beside an edit, as wide as its caption.
TSmartButton_NRL *SmallButton(const char *Name, const QString &Text, QWidget *Parent);
