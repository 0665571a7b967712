#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QAbstractItemModel;

namespace Tarkeen {

// What a report reads from a data source: rows of named fields. The database layer's
// datasets and the grids' models feed the engine through this.
class ReportDataset {
public:
    virtual ~ReportDataset() = default;
    virtual int rowCount() const = 0;
    virtual QStringList fieldNames() const = 0;
    // -1 when there is no such field; names compare without case.
    virtual int fieldIndex(const QString &name) const;
    virtual QVariant value(int row, int field) const = 0;
};

class MemoryDataset : public ReportDataset {
public:
    explicit MemoryDataset(QStringList fields, std::vector<QVariantList> rows = {});
    void addRow(QVariantList row) { m_rows.push_back(std::move(row)); }

    int rowCount() const override { return static_cast<int>(m_rows.size()); }
    QStringList fieldNames() const override { return m_fields; }
    int fieldIndex(const QString &name) const override;
    QVariant value(int row, int field) const override;

private:
    QStringList m_fields;
    QHash<QString, int> m_index;
    std::vector<QVariantList> m_rows;
};

// Shows a source's fields under other names (alias -> source field); only the aliases
// are visible.
class AliasDataset : public ReportDataset {
public:
    AliasDataset(std::shared_ptr<const ReportDataset> source, const QList<QPair<QString, QString>> &aliases);
    int rowCount() const override { return m_source->rowCount(); }
    QStringList fieldNames() const override { return m_names; }
    QVariant value(int row, int field) const override;

private:
    std::shared_ptr<const ReportDataset> m_source;
    QStringList m_names;
    std::vector<int> m_sourceFields;
};

// The company dataset's fields as templates know them, over the columns of `Info`.
QList<QPair<QString, QString>> CompanyInfoAliases();

// A model's rows; the fields are named by the horizontal header texts, and also
// "C0", "C1", ... by column number.
class ModelDataset : public ReportDataset {
public:
    explicit ModelDataset(const QAbstractItemModel &model);
    int rowCount() const override;
    QStringList fieldNames() const override { return m_names; }
    int fieldIndex(const QString &name) const override;
    QVariant value(int row, int field) const override;

private:
    const QAbstractItemModel &m_model;
    QStringList m_names;
};

// A function that templates may call by name. It gets evaluated arguments and gives
// one value; it must not throw.
struct ReportFunction {
    QString name;
    QString declaration;   // shown in the designer
    QString description;
    QString category;
    int minArgs = 0, maxArgs = 0;
    std::function<QVariant(const QVariantList &)> call;
};

// Names compare in upper case, as the script functions are told apart.
class ReportFunctionRegistry {
public:
    void add(ReportFunction function);
    void remove(const QString &name);
    const ReportFunction *find(const QString &name) const;
    QStringList names() const;

    // The registry every report uses unless its caller gives another.
    static ReportFunctionRegistry &global();

private:
    QHash<QString, ReportFunction> m_functions;
};

}  // namespace Tarkeen
