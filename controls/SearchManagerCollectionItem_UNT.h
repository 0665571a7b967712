#pragma once

#include <QPointer>

#include "controls/SmartSearch_UNT.h"

// One search of a manager: a reference to a search the form owns.
struct TSearchManagerCollectionItem {
    QPointer<TSmartSearch> SmartSearch;

    QString DisplayName() const
    {
        return SmartSearch && !SmartSearch->objectName().isEmpty() ? SmartSearch->objectName()
                                                                   : QStringLiteral("Not Assign");
    }
};
