#pragma once

#include <QStringList>

#include <functional>
#include <memory>

class QObject;
class TDM;
class TMain_Tarkeen_FRM;
class TFeature_DM;
class TTarkeen_DM;
class TPhoneBook_DM;

// The program block of Tarkeen after the application object exists: the start-up
// steps in their order, the main window's message loop, and the objects made on
// the way, freed in reverse order of creation: the main form; the report form and
// the autocompletion object while the connection is still open; the data modules;
// DM last.
class TTarkeenProgram
{
public:
    explicit TTarkeenProgram(const QStringList &Arguments);
    ~TTarkeenProgram();
    TTarkeenProgram(const TTarkeenProgram &) = delete;
    TTarkeenProgram &operator=(const TTarkeenProgram &) = delete;

    // Steps 2 to 9 up to the shown main window. False when the start ends: the user
    // has been told why (a step's own message, or the start-failure message for an
    // exception).
    bool Start();
    // Runs the message loop until the main window closes (or the command-line
    // cheque form ends the program); an exception out of the loop shows the
    // start-failure message. Answers the exit code.
    int Exec();

    TMain_Tarkeen_FRM *MainForm() const { return FMainForm.get(); }

    // Runs after each step that completed (2 to 9); it may raise (tests).
    std::function<void(int Step)> AfterStep;
    // Told the name of each object as it is freed (tests).
    std::function<void(const QString &Name)> Freed;

private:
    void Track(QObject *Object, const QString &Name);
    void FreeObjects();

    QStringList FArguments;
    std::unique_ptr<TDM> FDM;
    std::unique_ptr<TTarkeen_DM> FTarkeen_DM;
    std::unique_ptr<TFeature_DM> FFeature_DM;
    std::unique_ptr<TPhoneBook_DM> FPhoneBook_DM;
    // The contact book's data module joins here.
    std::unique_ptr<TMain_Tarkeen_FRM> FMainForm;
};

// The whole program after the application object: answers the exit code. A start
// that ends early exits 1; a command line the program cannot serve exits 2.
int RunTarkeen(const QStringList &Arguments);
