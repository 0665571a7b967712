#pragma once

#include <QString>
#include <QVariant>

#include "platform/report/ReportData.h"

// The system's own functions that report templates may call, in the category
// "توابع نیرل". One callback serves them all and tells them apart by their
// upper-case name.
class TFunctions
{
public:
    // The value of the function Name for the evaluated arguments; an invalid
    // value (printed as an empty text) when an argument cannot be read.
    static QVariant CallMethod(const QString &Name, const QVariantList &Params);

    // Adds every function to Registry; adding again replaces them.
    static void Register(Tarkeen::ReportFunctionRegistry &Registry = Tarkeen::ReportFunctionRegistry::global());
    static void Unregister(Tarkeen::ReportFunctionRegistry &Registry = Tarkeen::ReportFunctionRegistry::global());
};

// The category name of the functions.
QString ReportFunctionCategory();
