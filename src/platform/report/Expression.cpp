/*
 * Compiles report text into a template: literal runs alternate with bracketed expressions, and
 * each expression is parsed once by a recursive-descent parser into a tree of nodes. Names are
 * resolved at compile time, so a field reference holds its data source and field index, and a
 * variable becomes a literal; unknown names and syntax errors throw then. evaluate() walks the
 * parts in order and evaluates each tree at the sources' current rows, so moving a cursor between
 * calls changes the output. Errors name the object and, when known, the template's file, line and
 * column.
 */
#include "platform/report/Expression.h"

#include "platform/report/DataSource.h"
#include "platform/report/MemoryDataSource.h"
#include "platform/report/ReportError.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Win1252.h"

#include <QDateTime>

#include <cmath>
#include <limits>

namespace report
{

namespace
{

using Where = TextTemplate::Where;

// A positive line selects TemplateError, which carries the place; otherwise a plain ReportError
// naming only the object.
[[noreturn]] void fail(const Where &where, const QString &message)
{
    const SourcePlace &p = where.place;
    if (p.line > 0)
        throw TemplateError(QStringLiteral("Erro no modelo \"%1\", linha %2, coluna %3, objeto \"%4\": %5")
                                .arg(p.file)
                                .arg(p.line)
                                .arg(p.column)
                                .arg(where.objectName, message),
                            p.file, p.line, p.column);
    throw ReportError(QStringLiteral("Erro no objeto \"%1\": %2").arg(where.objectName, message));
}

// Bool and string variants are not numeric, even a string of digits, so comparisons of them fall
// back to text and IIF treats Bool on its own.
bool isNumeric(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

Value textValue(const QString &s)
{
    return {s, s};
}

} // namespace

struct TextTemplate::Node {
    virtual ~Node() = default;
    virtual Value eval(const Where &where) const = 0;
};

namespace
{

using NodePtr = std::shared_ptr<const TextTemplate::Node>;

// A constant; variables are also folded into literals at compile time.
struct Literal : TextTemplate::Node {
    Value value;
    explicit Literal(Value v) : value(std::move(v)) {}
    Value eval(const Where &) const override { return value; }
};

struct FieldRef : TextTemplate::Node {
    // Not owned: the data source must outlive the template.
    DataSource *source;
    int field;
    FieldRef(DataSource *s, int f) : source(s), field(f) {}
    Value eval(const Where &) const override
    {
        // With no current row the result is an empty Value, as for NULL.
        if (source->currentRow() < 0)
            return {};
        QString text = source->displayText(field);
        // Line breaks as stored on Windows (CRLF) or old Macs (CR) print as one break.
        if (text.contains(QLatin1Char('\r'))) {
            text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
            text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        }
        return {source->value(field), text};
    }
};

// a + b + c ...: one node for the whole chain, evaluated in a loop.
struct Concat : TextTemplate::Node {
    std::vector<NodePtr> terms;
    // The result is text only, so a chain of numbers compares as text: 1 + 2 gives "12".
    Value eval(const Where &where) const override
    {
        QString text;
        for (const NodePtr &t : terms)
            text += t->eval(where).text;
        return textValue(text);
    }
};

struct Compare : TextTemplate::Node {
    NodePtr left, right;
    bool equal;
    Compare(NodePtr l, NodePtr r, bool eq) : left(std::move(l)), right(std::move(r)), equal(eq) {}
    Value eval(const Where &where) const override
    {
        const Value a = left->eval(where);
        const Value b = right->eval(where);
        // Numbers compare by value when both sides are numeric, so 1 = 1.0 is true. Otherwise the
        // texts are compared: '1' = 1 is true, but '1' = 01 is false, since an integer literal
        // keeps its written text "01".
        const bool same =
            isNumeric(a.raw) && isNumeric(b.raw) ? a.raw.toDouble() == b.raw.toDouble() : a.text == b.text;
        const bool result = same == equal;
        // The raw Bool lets the result feed IIF directly.
        return {result, result ? QStringLiteral("True") : QStringLiteral("False")};
    }
};

double toNumber(const Value &v, const Where &where, const QString &function)
{
    // Non-numeric values are parsed from their text; text that does not parse throws, naming the
    // function.
    if (isNumeric(v.raw))
        return v.raw.toDouble();
    double d = 0;
    if (rtl::tryStrToFloat(v.text, &d))
        return d;
    fail(where, QStringLiteral("%1: '%2' não é um número.").arg(function, v.text));
}

// A number that stands for an integer argument: its integer part, which must fit 32 bits.
int toInteger(const Value &v, const Where &where, const QString &function)
{
    const double d = std::trunc(toNumber(v, where, function));
    // Written as a negated range test so that NaN, for which every comparison is false, also
    // fails. Truncation goes toward zero: 3.9 gives 3 and -2.5 gives -2.
    if (!(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()))
        fail(where, QStringLiteral("%1: %2 está fora do intervalo dos inteiros.").arg(function, v.text));
    return int(d);
}

struct Call : TextTemplate::Node {
    enum Kind { Copy, UpperCase, Trim, IIF, FormatFloat, FormatDateTime };
    Kind kind;
    QString name;
    std::vector<NodePtr> args;

    Value eval(const Where &obj) const override
    {
        switch (kind) {
        case Copy: {
            const QString s = args[0]->eval(obj).text;
            const qint64 start = toInteger(args[1]->eval(obj), obj, name);
            const qint64 count = toInteger(args[2]->eval(obj), obj, name);
            // The start is 1-based, and values below 1 count as 1: Copy('abcdef', 0, 3) gives
            // "abc", while Copy('abc', 2, 10) gives "bc", the count clipped to what is left.
            const qint64 from = qMax<qint64>(start, 1) - 1;
            // A non-positive count, or a start past the end, gives empty text.
            if (count <= 0 || from >= s.size())
                return textValue(QString());
            return textValue(s.mid(from, qMin<qint64>(count, s.size() - from)));
        }
        case UpperCase:
            return textValue(rtl::Win1252::toUpper(args[0]->eval(obj).text));
        case Trim:
            return textValue(args[0]->eval(obj).text.trimmed());
        case IIF: {
            const Value c = args[0]->eval(obj);
            bool truth;
            // Only Bool or numeric conditions are accepted; the text 'True' from a string fails.
            // Only the chosen branch is evaluated below, so the other may hold a value that would
            // fail.
            if (c.raw.typeId() == QMetaType::Bool)
                truth = c.raw.toBool();
            else if (isNumeric(c.raw))
                truth = c.raw.toDouble() != 0;
            else
                fail(obj, QStringLiteral("IIF: a condição '%1' não é verdadeira nem falsa.").arg(c.text));
            return args[truth ? 1 : 2]->eval(obj);
        }
        case FormatFloat: {
            const QString pattern = args[0]->eval(obj).text;
            const Value x = args[1]->eval(obj);
            // A NULL field prints as nothing instead of failing as a non-number.
            if (x.raw.isNull() && x.text.isEmpty())
                return {};
            return textValue(rtl::formatFloat(pattern, toNumber(x, obj, name)));
        }
        case FormatDateTime: {
            const QString pattern = args[0]->eval(obj).text;
            const Value d = args[1]->eval(obj);
            // Date and date-time values are formatted directly; anything else goes through its
            // text.
            if (d.raw.typeId() == QMetaType::QDateTime)
                return textValue(rtl::formatDateTime(pattern, d.raw.toDateTime()));
            if (d.raw.typeId() == QMetaType::QDate)
                return textValue(rtl::formatDateTime(pattern, d.raw.toDate()));
            // Blank text, such as a NULL field, prints as nothing.
            if (d.text.trimmed().isEmpty())
                return {};
            QDate date;
            if (!rtl::tryStrToDate(d.text.trimmed(), &date))
                fail(obj, QStringLiteral("%1: '%2' não é uma data.").arg(name, d.text));
            return textValue(rtl::formatDateTime(pattern, date));
        }
        }
        return {};
    }
};

struct Function {
    const char *name;
    Call::Kind kind;
    int arity;
};
// Looked up by name without regard to case; the arity is checked after the arguments are parsed.
constexpr Function functions[] = {
    {"Copy", Call::Copy, 3},
    {"UpperCase", Call::UpperCase, 1},
    {"Trim", Call::Trim, 1},
    {"IIF", Call::IIF, 3},
    {"FormatFloat", Call::FormatFloat, 2},
    {"FormatDateTime", Call::FormatDateTime, 2},
};

// Recursive descent over one expression (the text between brackets):
//   compare := concat [('=' | '<>') concat]
//   concat  := primary {'+' primary}
//   primary := string | number | '(' compare ')' | name '(' args ')' | name '.' field | name
class Parser
{
public:
    // Keeps references to the text, scope and place, which must outlive parse().
    Parser(const QString &text, const ExpressionScope &scope, const Where &where)
        : m_text(text), m_scope(scope), m_where(where)
    {
    }

    NodePtr parse()
    {
        NodePtr node = compare();
        skipBlanks();
        // The whole expression must be consumed; any leftover character is reported.
        if (m_pos < m_text.size())
            error(QStringLiteral("'%1' inesperado").arg(m_text.mid(m_pos, 1)));
        return node;
    }

private:
    [[noreturn]] void error(const QString &what) const
    {
        constexpr int kShown = 80; // of a long expression, its start
        // Long expressions are cut to their first 80 characters in the message.
        const QString shown = m_text.size() > kShown ? m_text.left(kShown) + QStringLiteral("...") : m_text;
        fail(m_where, QStringLiteral("%1 na expressão [%2].").arg(what, shown));
    }

    // Counts one level of parentheses or function call while it is being parsed.
    class Nesting
    {
    public:
        explicit Nesting(Parser &p) : m_parser(p)
        {
            // Every '(' and every function call passes through here, and only they recurse back
            // into compare(), so this limit bounds the parser's recursion depth.
            if (++m_parser.m_depth > kMaxExpressionDepth)
                m_parser.error(
                    QStringLiteral("mais de %1 níveis de parênteses e funções").arg(kMaxExpressionDepth));
        }
        // Runs on unwinding too, keeping the count balanced.
        ~Nesting() { --m_parser.m_depth; }
        Nesting(const Nesting &) = delete;
        Nesting &operator=(const Nesting &) = delete;

    private:
        Parser &m_parser;
    };

    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }
    bool accept(QLatin1StringView token)
    {
        skipBlanks();
        // A plain, case-sensitive prefix match after blanks.
        if (QStringView(m_text).mid(m_pos).startsWith(token)) {
            m_pos += token.size();
            return true;
        }
        return false;
    }
    void expect(QLatin1StringView token)
    {
        if (!accept(token))
            error(m_pos < m_text.size()
                      ? QStringLiteral("'%1' esperado antes de '%2'").arg(token, m_text.mid(m_pos, 1))
                      : QStringLiteral("'%1' esperado no fim").arg(token));
    }

    NodePtr compare()
    {
        NodePtr left = concat();
        if (accept(QLatin1StringView("<>")))
            return std::make_shared<Compare>(left, concat(), false);
        if (accept(QLatin1StringView("=")))
            return std::make_shared<Compare>(left, concat(), true);
        return left;
    }

    NodePtr concat()
    {
        NodePtr first = primary();
        // A single term is returned as itself, keeping its raw value, so a lone number still
        // compares numerically.
        if (!accept(QLatin1StringView("+")))
            return first;
        auto chain = std::make_shared<Concat>();
        chain->terms.push_back(first);
        do {
            // Checked before each push after the first, so a chain holds at most
            // kMaxExpressionTerms terms.
            if (int(chain->terms.size()) >= kMaxExpressionTerms)
                error(QStringLiteral("mais de %1 termos ligados por '+'").arg(kMaxExpressionTerms));
            chain->terms.push_back(primary());
        } while (accept(QLatin1StringView("+")));
        return chain;
    }

    QString quoted(QChar quote)
    {
        QString s;
        // Steps over the opening quote. Inside, a doubled quote stands for one: 'it''s' gives
        // it's.
        ++m_pos;
        while (true) {
            if (m_pos >= m_text.size())
                error(QStringLiteral("texto sem aspas de fechamento"));
            if (m_text[m_pos] == quote) {
                if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == quote) {
                    s += quote;
                    m_pos += 2;
                    continue;
                }
                ++m_pos;
                return s;
            }
            s += m_text[m_pos++];
        }
    }

    QString identifier()
    {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() &&
               (m_text[m_pos].isLetterOrNumber() || m_text[m_pos] == QLatin1Char('_')))
            ++m_pos;
        // May be empty; callers check that.
        return m_text.mid(start, m_pos - start);
    }

    NodePtr primary()
    {
        skipBlanks();
        if (m_pos >= m_text.size())
            error(QStringLiteral("valor esperado no fim"));
        const QChar c = m_text[m_pos];
        // Text literals take single quotes only; double quotes serve field names.
        if (c == QLatin1Char('\''))
            return std::make_shared<Literal>(textValue(quoted(c)));
        if (c.isDigit())
            return number();
        // Grouping parentheses yield the inner node itself, with no node of their own.
        if (accept(QLatin1StringView("("))) {
            const Nesting level(*this);
            NodePtr inner = compare();
            expect(QLatin1StringView(")"));
            return inner;
        }
        if (!(c.isLetter() || c == QLatin1Char('_')))
            error(QStringLiteral("'%1' inesperado").arg(c));
        const QString name = identifier();
        if (accept(QLatin1StringView("(")))
            return call(name);
        if (accept(QLatin1StringView(".")))
            return field(name);
        // A variable is resolved now and frozen, with the display text of MemoryDataSource.
        if (const QVariant *v = m_scope.variable(name))
            return std::make_shared<Literal>(Value{*v, MemoryDataSource::formatValue(*v)});
        error(QStringLiteral("nome desconhecido \"%1\"").arg(name));
    }

    NodePtr number()
    {
        const qsizetype start = m_pos;
        // Digits and dots only; there is no sign or exponent, so 1e5 stops at the letter.
        while (m_pos < m_text.size() && (m_text[m_pos].isDigit() || m_text[m_pos] == QLatin1Char('.')))
            ++m_pos;
        bool ok = false;
        const QString digits = m_text.mid(start, m_pos - start);
        // Without a dot the literal is a 64-bit integer keeping its text as written; an
        // overflowing value throws.
        if (!digits.contains(QLatin1Char('.'))) {
            const qlonglong n = digits.toLongLong(&ok);
            if (!ok)
                error(QStringLiteral("número inteiro \"%1\" fora do intervalo").arg(digits.left(30)));
            return std::make_shared<Literal>(Value{n, digits});
        }
        const double d = digits.toDouble(&ok);
        // "1.2.3" fails to parse and is reported here.
        if (!ok || !std::isfinite(d))
            error(QStringLiteral("número inválido \"%1\"").arg(digits.left(30)));
        return std::make_shared<Literal>(Value{d, rtl::floatToStr(d)});
    }

    NodePtr field(const QString &dataSet)
    {
        skipBlanks();
        QString name;
        // A double-quoted name allows characters that an identifier cannot hold, such as spaces.
        if (m_pos < m_text.size() && m_text[m_pos] == QLatin1Char('"'))
            name = quoted(QLatin1Char('"'));
        else
            name = identifier();
        if (name.isEmpty())
            error(QStringLiteral("nome de campo esperado depois de \"%1.\"").arg(dataSet));
        // The data set and field are resolved at compile time, so a misspelt name fails before any
        // row is read.
        DataSource *source = m_scope.dataSource(dataSet);
        if (!source)
            error(QStringLiteral("conjunto de dados desconhecido \"%1\"").arg(dataSet));
        const int index = source->fieldIndex(name);
        if (index < 0)
            error(QStringLiteral("campo desconhecido \"%1\" em \"%2\"").arg(name, dataSet));
        return std::make_shared<FieldRef>(source, index);
    }

    NodePtr call(const QString &name)
    {
        const Nesting level(*this);
        const Function *fn = nullptr;
        for (const Function &f : functions)
            if (name.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0)
                fn = &f;
        if (!fn)
            error(QStringLiteral("função desconhecida \"%1\"").arg(name));
        auto node = std::make_shared<Call>();
        node->kind = fn->kind;
        node->name = QLatin1String(fn->name);
        // An immediate ')' means no arguments; otherwise each argument is a full comparison,
        // separated by commas.
        if (!accept(QLatin1StringView(")"))) {
            do
                node->args.push_back(compare());
            while (accept(QLatin1StringView(",")));
            expect(QLatin1StringView(")"));
        }
        if (int(node->args.size()) != fn->arity)
            error(QStringLiteral("%1 espera %2 argumento(s), recebeu %3")
                      .arg(node->name)
                      .arg(fn->arity)
                      .arg(node->args.size()));
        return node;
    }

    const QString &m_text;
    const ExpressionScope &m_scope;
    const Where &m_where;
    qsizetype m_pos = 0;
    int m_depth = 0;
};

} // namespace

TextTemplate TextTemplate::compile(const QString &text, const ExpressionScope &scope,
                                   const QString &objectName, const SourcePlace &place)
{
    TextTemplate t;
    t.m_where = {objectName, place};
    // Points into the template being built; each node receives the template's own m_where at
    // evaluation, so nothing stores it.
    const Where &where = t.m_where;
    QString literal;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] != QLatin1Char('[')) {
            literal += text[i++];
            continue;
        }
        // Find the matching ']' outside quotes; brackets may nest inside an expression.
        qsizetype j = i + 1;
        int depth = 1;
        QChar quote;
        for (; j < text.size(); ++j) {
            const QChar c = text[j];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                quote = c;
            } else if (c == QLatin1Char('[')) {
                ++depth;
            } else if (c == QLatin1Char(']') && --depth == 0) {
                break;
            }
        }
        // Scanning to the end without balance throws, quoting up to 40 characters from the '['.
        if (j >= text.size())
            fail(where, QStringLiteral("falta ']' na expressão que começa em \"%1\".").arg(text.mid(i, 40)));
        const QString source = text.mid(i + 1, j - i - 1);
        if (source.trimmed().isEmpty())
            fail(where, QStringLiteral("expressão vazia \"[]\"."));
        // Each literal run is flushed before the expression that follows it, so adjacent
        // characters form one part.
        if (!literal.isEmpty())
            t.m_parts.push_back({literal, nullptr});
        literal.clear();
        Parser parser(source, scope, where);
        t.m_parts.push_back({QString(), parser.parse()});
        // Resumes after the closing bracket. For example, "Total: [x]!" gives the parts "Total: ",
        // the expression x and "!".
        i = j + 1;
    }
    if (!literal.isEmpty())
        t.m_parts.push_back({literal, nullptr});
    return t;
}

QString TextTemplate::evaluate() const
{
    QString out;
    // Failures in an expression, such as a non-numeric argument, throw out of evaluate().
    for (const Part &p : m_parts)
        out += p.expression ? p.expression->eval(m_where).text : p.literal;
    return out;
}

} // namespace report
