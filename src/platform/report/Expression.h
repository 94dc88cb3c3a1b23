#pragma once

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace report
{

class DataSource;

// The names an expression may use: datasets by their user name and report variables (names are not
// case-sensitive). Both are resolved when the text is compiled.
class ExpressionScope
{
public:
    virtual ~ExpressionScope() = default;
    virtual DataSource *dataSource(const QString &name) const = 0;
    virtual const QVariant *variable(const QString &name) const = 0; // nullptr when unknown
};

// A value during evaluation: the raw value and the text it prints as (a field's display text).
struct Value {
    QVariant raw;
    QString text;
};

// A text of literal parts and [expression] parts, such as 'Lote: [FRDBRotulos."LOTE"]'.
// Expressions: [Dataset."FIELD"], [Variable], 'string' literals (quote doubled inside), numbers,
// a + b (concatenation), a = b, a <> b, Copy(s, start, count), UpperCase(s), Trim(s), IIF(c, a, b),
// FormatFloat(pattern, x), FormatDateTime(pattern, d). Function names are not case-sensitive.
// Errors (unknown names, syntax, a value of the wrong kind) raise ReportError naming the object.
class TextTemplate
{
public:
    struct Node;

    TextTemplate() = default;
    static TextTemplate compile(const QString &text, const ExpressionScope &scope, const QString &objectName);

    QString evaluate() const;

private:
    struct Part {
        QString literal;
        std::shared_ptr<const Node> expression;
    };
    std::vector<Part> m_parts;
    QString m_objectName;
};

} // namespace report
