#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <stdexcept>

// Raised for an item index past the list or an item that is not of the type asked.
// The message is UTF-8.
class ECustomParamError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One item of a parameter list, read as the type the receiver expects.
class TCustomParamValue
{
public:
    TCustomParamValue() = default;
    explicit TCustomParamValue(QVariant value) : Value(std::move(value)) {}

    QString AsString() const;
    int AsInteger() const;
    double AsFloat() const;
    // In ten-thousandths: the four-decimal fixed-point money value.
    qint64 AsCurrency() const;
    bool AsBoolean() const;

    QVariant Value;
};

// A parameter text split at a one-character delimiter (";" for forms). A value has no
// escape: a delimiter inside it shifts the later items. A QStringList input is taken as
// its items as they are (trimmed like split items), so an item may hold the delimiter.
class TCustomParam
{
public:
    explicit TCustomParam(const QString &ADelimiter);
    TCustomParam(const QVariant &Value, const QString &ADelimiter);

    QVariant Input() const { return FData; }
    void SetInput(const QVariant &Value);
    QString Delimiter() const { return FDelimiter; }
    void SetDelimiter(const QString &Value) { FDelimiter = Value; }
    int Count() const { return FCount; }
    QVariant Output;

    // Item Index; a text without the delimiter gives the whole input for every index.
    TCustomParamValue GetData(int Index) const;
    bool HasElement(int Index) const;

private:
    bool IsList() const;
    QStringList Items() const;

    QVariant FData;
    QString FDelimiter;
    int FCount = 0;
};
