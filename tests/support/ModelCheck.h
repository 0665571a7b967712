#pragma once

#include <QAbstractItemModelTester>
#include <QString>
#include <QStringList>

#include <memory>

// Qt's model tester over a model for as long as this lives; what it finds wrong
// is collected rather than only written to the log.
class TModelCheck
{
public:
    explicit TModelCheck(QAbstractItemModel *Model);
    ~TModelCheck();
    const QStringList &Faults() const;

private:
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};
