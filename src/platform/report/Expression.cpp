#include "platform/report/Expression.h"

#include "platform/report/DataSource.h"
#include "platform/report/MemoryDataSource.h"
#include "platform/report/ReportError.h"
#include "platform/rtl/Format.h"

#include <QDateTime>

namespace report
{

namespace
{

[[noreturn]] void fail(const QString &objectName, const QString &message)
{
    throw ReportError(QStringLiteral("Erro no objeto \"%1\": %2").arg(objectName, message));
}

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
    virtual Value eval(const QString &objectName) const = 0;
};

namespace
{

using NodePtr = std::shared_ptr<const TextTemplate::Node>;

struct Literal : TextTemplate::Node {
    Value value;
    explicit Literal(Value v) : value(std::move(v)) {}
    Value eval(const QString &) const override { return value; }
};

struct FieldRef : TextTemplate::Node {
    DataSource *source;
    int field;
    FieldRef(DataSource *s, int f) : source(s), field(f) {}
    Value eval(const QString &) const override
    {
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

struct Concat : TextTemplate::Node {
    NodePtr left, right;
    Concat(NodePtr l, NodePtr r) : left(std::move(l)), right(std::move(r)) {}
    Value eval(const QString &obj) const override
    {
        return textValue(left->eval(obj).text + right->eval(obj).text);
    }
};

struct Compare : TextTemplate::Node {
    NodePtr left, right;
    bool equal;
    Compare(NodePtr l, NodePtr r, bool eq) : left(std::move(l)), right(std::move(r)), equal(eq) {}
    Value eval(const QString &obj) const override
    {
        const Value a = left->eval(obj);
        const Value b = right->eval(obj);
        const bool same =
            isNumeric(a.raw) && isNumeric(b.raw) ? a.raw.toDouble() == b.raw.toDouble() : a.text == b.text;
        const bool result = same == equal;
        return {result, result ? QStringLiteral("True") : QStringLiteral("False")};
    }
};

double toNumber(const Value &v, const QString &obj, const QString &function)
{
    if (isNumeric(v.raw))
        return v.raw.toDouble();
    double d = 0;
    if (rtl::tryStrToFloat(v.text, &d))
        return d;
    fail(obj, QStringLiteral("%1: '%2' não é um número.").arg(function, v.text));
}

struct Call : TextTemplate::Node {
    enum Kind { Copy, UpperCase, Trim, IIF, FormatFloat, FormatDateTime };
    Kind kind;
    QString name;
    std::vector<NodePtr> args;

    Value eval(const QString &obj) const override
    {
        switch (kind) {
        case Copy: {
            const QString s = args[0]->eval(obj).text;
            const qint64 start = qint64(toNumber(args[1]->eval(obj), obj, name));
            const qint64 count = qint64(toNumber(args[2]->eval(obj), obj, name));
            const qint64 from = qMax<qint64>(start, 1) - 1;
            if (count <= 0 || from >= s.size())
                return textValue(QString());
            return textValue(s.mid(from, qMin<qint64>(count, s.size() - from)));
        }
        case UpperCase:
            return textValue(args[0]->eval(obj).text.toUpper());
        case Trim:
            return textValue(args[0]->eval(obj).text.trimmed());
        case IIF: {
            const Value c = args[0]->eval(obj);
            bool truth;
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
            if (x.raw.isNull() && x.text.isEmpty())
                return {};
            return textValue(rtl::formatFloat(pattern, toNumber(x, obj, name)));
        }
        case FormatDateTime: {
            const QString pattern = args[0]->eval(obj).text;
            const Value d = args[1]->eval(obj);
            if (d.raw.typeId() == QMetaType::QDateTime)
                return textValue(rtl::formatDateTime(pattern, d.raw.toDateTime()));
            if (d.raw.typeId() == QMetaType::QDate)
                return textValue(rtl::formatDateTime(pattern, d.raw.toDate()));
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
    Parser(const QString &text, const ExpressionScope &scope, const QString &objectName)
        : m_text(text), m_scope(scope), m_object(objectName)
    {
    }

    NodePtr parse()
    {
        NodePtr node = compare();
        skipBlanks();
        if (m_pos < m_text.size())
            error(QStringLiteral("'%1' inesperado").arg(m_text.mid(m_pos, 1)));
        return node;
    }

private:
    [[noreturn]] void error(const QString &what) const
    {
        fail(m_object, QStringLiteral("%1 na expressão [%2].").arg(what, m_text));
    }

    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }
    bool accept(QLatin1StringView token)
    {
        skipBlanks();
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
        NodePtr node = primary();
        while (accept(QLatin1StringView("+")))
            node = std::make_shared<Concat>(node, primary());
        return node;
    }

    QString quoted(QChar quote)
    {
        QString s;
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
        return m_text.mid(start, m_pos - start);
    }

    NodePtr primary()
    {
        skipBlanks();
        if (m_pos >= m_text.size())
            error(QStringLiteral("valor esperado no fim"));
        const QChar c = m_text[m_pos];
        if (c == QLatin1Char('\''))
            return std::make_shared<Literal>(textValue(quoted(c)));
        if (c.isDigit())
            return number();
        if (accept(QLatin1StringView("("))) {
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
        if (const QVariant *v = m_scope.variable(name))
            return std::make_shared<Literal>(Value{*v, MemoryDataSource::formatValue(*v)});
        error(QStringLiteral("nome desconhecido \"%1\"").arg(name));
    }

    NodePtr number()
    {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && (m_text[m_pos].isDigit() || m_text[m_pos] == QLatin1Char('.')))
            ++m_pos;
        bool ok = false;
        const QString digits = m_text.mid(start, m_pos - start);
        const double d = digits.toDouble(&ok);
        if (!ok)
            error(QStringLiteral("número inválido \"%1\"").arg(digits));
        if (!digits.contains(QLatin1Char('.')))
            return std::make_shared<Literal>(Value{qlonglong(d), digits});
        return std::make_shared<Literal>(Value{d, rtl::floatToStr(d)});
    }

    NodePtr field(const QString &dataSet)
    {
        skipBlanks();
        QString name;
        if (m_pos < m_text.size() && m_text[m_pos] == QLatin1Char('"'))
            name = quoted(QLatin1Char('"'));
        else
            name = identifier();
        if (name.isEmpty())
            error(QStringLiteral("nome de campo esperado depois de \"%1.\"").arg(dataSet));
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
        const Function *fn = nullptr;
        for (const Function &f : functions)
            if (name.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0)
                fn = &f;
        if (!fn)
            error(QStringLiteral("função desconhecida \"%1\"").arg(name));
        auto node = std::make_shared<Call>();
        node->kind = fn->kind;
        node->name = QLatin1String(fn->name);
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
    const QString &m_object;
    qsizetype m_pos = 0;
};

} // namespace

TextTemplate TextTemplate::compile(const QString &text, const ExpressionScope &scope,
                                   const QString &objectName)
{
    TextTemplate t;
    t.m_objectName = objectName;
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
        if (j >= text.size())
            fail(objectName,
                 QStringLiteral("falta ']' na expressão que começa em \"%1\".").arg(text.mid(i, 40)));
        const QString source = text.mid(i + 1, j - i - 1);
        if (source.trimmed().isEmpty())
            fail(objectName, QStringLiteral("expressão vazia \"[]\"."));
        if (!literal.isEmpty())
            t.m_parts.push_back({literal, nullptr});
        literal.clear();
        Parser parser(source, scope, objectName);
        t.m_parts.push_back({QString(), parser.parse()});
        i = j + 1;
    }
    if (!literal.isEmpty())
        t.m_parts.push_back({literal, nullptr});
    return t;
}

QString TextTemplate::evaluate() const
{
    QString out;
    for (const Part &p : m_parts)
        out += p.expression ? p.expression->eval(m_objectName).text : p.literal;
    return out;
}

} // namespace report
