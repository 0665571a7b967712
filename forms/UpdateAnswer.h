#pragma once

#include <QString>

#include <functional>

class TWebService_Checker;
class UpdateStructureNew;

// Tells the user what a finished version query found: a newer version is offered (Open
// opens the update form when the user takes it); the rest (offline, a server error, no
// newer version) is told only when the user asked (Automatic false). A query the user
// cancelled tells nothing.
void AnswerVersionQuery(const TWebService_Checker &Worker, bool Automatic, const QString &RunningVersion,
                        const std::function<void(const UpdateStructureNew &Offer)> &Open);
