#pragma once

class QObject;

// The start of the program up to its main window: preparations, the
// database file, the data module and its connection, the schema check and
// the settings. Each step that fails has told the user; false then means
// the program ends. An exception in a step shows the start-failure message
// and also answers false. The data module is owned by Owner.
bool RunStartupSteps(QObject *Owner);
