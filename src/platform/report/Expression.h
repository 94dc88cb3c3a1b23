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

// Where a text comes from, for its errors: the template file and the line and column of its object
// (line 0 when it was built in code).
struct SourcePlace {
    QString file;
    qint64 line = 0;
    qint64 column = 0;
};

// Limits that keep a template from exhausting the stack: parentheses and function calls nested inside one
// another, and terms joined by "+" in one chain.
constexpr int kMaxExpressionDepth = 64;
constexpr int kMaxExpressionTerms = 1000;

// A value during evaluation: the raw value and the text it prints as (a field's display text).
struct Value {
    QVariant raw;
    QString text;
};

// A text of literal parts and [expression] parts, such as 'Lote: [FRDBRotulos."LOTE"]'.
// Expressions: [Dataset."FIELD"], [Variable], 'string' literals (quote doubled inside), numbers,
// a + b (concatenation), a = b, a <> b, Copy(s, start, count), UpperCase(s), Trim(s), IIF(c, a, b),
// FormatFloat(pattern, x), FormatDateTime(pattern, d). Function names are not case-sensitive.
// Numbers that stand for integers (Copy's arguments, integer literals) must fit a 32-bit or 64-bit integer.
// Errors (unknown names, syntax, a value of the wrong kind, nesting or chains beyond the limits above) raise
// ReportError naming the object; with a known place, TemplateError naming the template, line and column too.
class TextTemplate
{
public:
    struct Node;
    struct Where {
        QString objectName;
        SourcePlace place;
    };

    TextTemplate() = default;
    static TextTemplate compile(const QString &text, const ExpressionScope &scope, const QString &objectName,
                                const SourcePlace &place = {});

    QString evaluate() const;

private:
    struct Part {
        QString literal;
        std::shared_ptr<const Node> expression;
    };
    std::vector<Part> m_parts;
    Where m_where;
};

} // namespace report
