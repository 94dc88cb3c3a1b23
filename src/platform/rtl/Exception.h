#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace rtl
{

// Base of every error the program raises: a Portuguese message text, shown to the user as is.
// A layer that catches one and adds its own sentence raises `Exception::wrap(sentence, inner)`,
// whose text is the sentence, a carriage return and the inner message.
class Exception : public std::exception
{
public:
    explicit Exception(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

    static Exception wrap(const QString &sentence, const std::exception &inner)
    {
        return Exception(sentence + QLatin1Char('\r') + messageOf(inner));
    }
    // The message text of any exception (ours carry QString, others UTF-8).
    static QString messageOf(const std::exception &e)
    {
        if (auto *ours = dynamic_cast<const Exception *>(&e))
            return ours->message();
        return QString::fromUtf8(e.what());
    }

private:
    QString m_message;
    QByteArray m_utf8;
};

} // namespace rtl
