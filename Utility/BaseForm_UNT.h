#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

class QKeyEvent;
class QSplitter;
class TSmartDBGrid_NRL;

// MD5 of Text (its characters as 8-bit bytes) as 32 upper-case hexadecimal digits.
QString GetMD5Hex(const QString &Text);
// The first Length digits of GetMD5Hex(Name), in reverse order: the key of a form's
// layout file and of its section in SearchHistory.ini.
QString GetHashedName(const QString &Name, int Length);

// The program's hint window: "Nirel", 9 points, bold, antialiased.
class TExHint
{
public:
    static void Install();
};

// Base of every form: right to left, the product font, F1 help by keyword, key
// preview (FormKeyDown sees keys before the focused control) and the optional
// layout file of the form under the data root's "Setting" folder.
class TBaseForm_FRM : public QDialog
{
    Q_OBJECT
public:
    // FormName is the form's name ("Description_List_FRM"); it names the layout file.
    explicit TBaseForm_FRM(const QString &FormName, QWidget *Parent = nullptr);
    ~TBaseForm_FRM() override;

    // Stores Name less its last four characters (the "_FRM").
    void SetSettingFileName(const QString &Name);
    // The hashed key of the stored name.
    QString SettingFileName() const;
    // The data root + "Setting", without a trailing separator.
    static QString SettingFilePath();
    bool IsSaveSetting() const { return FIsSaveSetting; }
    void SetIsSaveSetting(bool Value) { FIsSaveSetting = Value; }

    // The help topic that F1 opens; none when empty.
    QString HelpKeyword;

    // Point the layout storage at SettingFilePath/<FileName or key>.ini: loading only
    // when that file exists, saving after creating the folder. Errors are ignored.
    void LoadFormSetting(const QString &FileName);
    void SaveFormSetting(const QString &FileName);
    // The file the layout storage reads and writes; empty for none.
    QString StorageFileName() const { return FStorageFileName; }

    // What the layout file keeps besides the form's place, size and state: derived
    // forms add their grids' columns, splitters and expanders here.
    void StoreProperty(const QString &Name, std::function<QString()> Read,
                       std::function<void(const QString &)> Write);
    void StoreGrid(const QString &Name, TSmartDBGrid_NRL *Grid);
    void StoreSplitter(const QString &Name, QSplitter *Splitter);

    // Reads or writes the stored properties now (done at the first showing and at closing
    // while IsSaveSetting).
    void LoadProps();
    void SaveProps();
    std::function<void()> PropStorageAfterLoadProps;

    // The form's modal result (QDialog's result codes: Accepted = OK, Rejected = cancel).
    void SetModalResult(int Result) { done(Result); }

protected:
    // Sees every key pressed in the form before the focused control; true consumes it.
    virtual bool FormKeyDown(QKeyEvent *Key);
    // Asked before the form closes by any way (Esc, close button, window, modal result);
    // false keeps it open. It may change the modal result.
    virtual bool FormCloseQuery(int &ModalResult);
    // After the form has decided to close.
    virtual void FormClose() {}
    // The data steps of each showing (the form is visible).
    virtual void FormShow() {}

    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void showEvent(QShowEvent *Event) override;

public:
    void done(int Result) override;

private:
    struct TStoredProperty
    {
        QString Name;
        std::function<QString()> Read;
        std::function<void(const QString &)> Write;
    };

    QString FSettingFileName;
    bool FIsSaveSetting = false;
    QString FStorageFileName;
    std::vector<TStoredProperty> FStored;
    bool FPropsLoaded = false;
    bool FShownOnce = false;
};
