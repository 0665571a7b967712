/*
 * Gathers the warnings of Qt's model tester in one process-wide list while a TModelCheck lives,
 * and passes other messages to the handler installed before.
 */
#include "support/ModelCheck.h"

#include <QLoggingCategory>

namespace {

QStringList &Collected()
{
    static QStringList faults;
    return faults;
}

QtMessageHandler &Previous()
{
    static QtMessageHandler previous = nullptr;
    return previous;
}

void Collect(QtMsgType Type, const QMessageLogContext &Context, const QString &Message)
{
    if (Context.category && QLatin1String(Context.category) == QLatin1String("qt.modeltest") && Type != QtDebugMsg) {
        Collected() << Message;
        return;
    }
    if (Previous())
        Previous()(Type, Context, Message);
}

}  // namespace

TModelCheck::TModelCheck(QAbstractItemModel *Model)
{
    // The list outlives each check, so faults of an earlier one are dropped here.
    Collected().clear();
    Previous() = qInstallMessageHandler(Collect);
    m_tester = std::make_unique<QAbstractItemModelTester>(Model, QAbstractItemModelTester::FailureReportingMode::Warning);
}

TModelCheck::~TModelCheck()
{
    // The tester ends while Collect is still installed, so its last reports are collected too.
    m_tester.reset();
    qInstallMessageHandler(Previous());
}

const QStringList &TModelCheck::Faults() const
{
    return Collected();
}
