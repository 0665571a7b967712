#pragma once

#include <QString>

class QAbstractItemView;
class QWidget;

// The standard messages: one routine per recurring situation, with fixed
// texts. Every box has the maker group's title. Balloons have the title
// "اعتبارسنجي", the warning kind, and give the focus to their control
// afterwards when it is enabled.

void ShowMessageOK(const QString &Instruction, const QString &Content, int Kind,
                   const QString &Details = QString());
bool AskYesNo(const QString &Instruction, const QString &Content, const QString &Details = QString());

void MsgSpecifyValue(const QString &Name, QWidget *Control);
void MsgInvalidValue(const QString &Name, QWidget *Edit);
void MsgDuplicateValue(const QString &Name, QWidget *Edit);
void MsgControlBalloon(const QString &Title, const QString &Text, QWidget *Control, bool Focus);
// A warning balloon at the grid's current cell.
void MsgGridCellBalloon(const QString &Title, const QString &Text, QAbstractItemView *Grid);
// A balloon on ButtonEdit; an error box when there is no control.
void MsgCodeNotRegistered(const QString &Name, QWidget *ButtonEdit);

void MsgCannotDelete(const QString &Name);
bool AskIncreaseNumber(const QString &Name);
bool AskExitProgram();
// mrYes, mrNo or mrCancel.
int AskSaveChanges(const QString &Name);
bool AskDeleteRecord();
bool AskInstallTemplate(const QString &Name);
void MsgUpdateError(const QString &ErrorText);
bool AskRunOlderVersion(const QString &Version);
void MsgDatabaseVersionMismatch(const QString &Version);
bool AskUpgradeDatabase(const QString &DbVersion, const QString &AppVersion);
void MsgSoftwareUpdated();
// Its advice names Folder (by default the data root), the folder's owner and
// the write permission the program needs there.
void MsgPathAccessDenied(const QString &Details, const QString &Folder = QString());
void MsgStartFailure(const QString &ErrorText);
void MsgOptimizeResult(bool Success, const QString &Details = QString());
// Another window of the program holds the same data open.
void MsgAnotherWindowOpen(const QString &Details);
// Another program holds a lock on the database file (named in Details).
void MsgDatabaseLocked(const QString &Details);
// The disk of the folder named in Details is full; nothing was changed.
void MsgDiskFull(const QString &Details);
// A notice, not a box.
void MsgSaved(const QString &Name);
bool AskOverwriteFile();
bool AskConfirmRestore();
void MsgHelpFileMissing();
void MsgHelpTopicMissing();
bool AskConfirmChequeDate(bool &DontAskAgain);
bool AskConfirmTemplate(bool &DontAskAgain);
void MsgExpertReportWarning();
bool AskResetToDefaultTemplate();
