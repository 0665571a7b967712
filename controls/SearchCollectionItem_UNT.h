#pragma once

#include <QString>
#include <QVariant>

// How a text search matches (also the type of the program's search setting).
enum TContainsOptions { coAnywhere, coBegining, coAdvanced };
enum TItemDataType { idtString, idtCost, idtDigit };
// Which rendering the field takes part in: the dataset filter or the SQL condition.
enum TItemFilterType { iftSQL, iftDataset };
enum TItemResult { irSQL, irParametric };

// One searchable field.
struct TSearchCollectionItem {
    QString Title;
    QString FiledName;  // the dataset field or SQL column; a name of the form, never user text
    TItemDataType DataType = idtString;
    TItemFilterType FilterType = iftSQL;
    TItemResult ItemResult = irSQL;
    QVariant DefualtValue;
    TContainsOptions ContainsOptions = coAnywhere;

    QString DisplayName() const { return FiledName.isEmpty() ? QStringLiteral("Not Assign") : FiledName; }
};
