/*
 * Collects every logged line into one static list while an instance lives, by installing its own
 * message handler and turning on all levels for categories matching zv.*. The destructor clears
 * the filter rules and puts the earlier handler back. Because the list is static, a new instance
 * empties lines captured under an earlier one.
 */
#pragma once

#include <QLoggingCategory>
#include <QMutex>
#include <QString>
#include <QStringList>

// Everything the program logs while the test runs, with every category of ours at debug level.
class LogCapturado
{
public:
    LogCapturado()
    {
        s_linhas.clear();
        m_anterior = qInstallMessageHandler(&LogCapturado::guarda);
        QLoggingCategory::setFilterRules(QStringLiteral("zv.*=true"));
    }
    ~LogCapturado()
    {
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(m_anterior);
    }
    LogCapturado(const LogCapturado &) = delete;
    LogCapturado &operator=(const LogCapturado &) = delete;

    static QString texto()
    {
        const QMutexLocker trava(&s_trava);
        return s_linhas.join(QLatin1Char('\n'));
    }

private:
    static void guarda(QtMsgType, const QMessageLogContext &contexto, const QString &linha)
    {
        const QMutexLocker trava(&s_trava);
        // Each entry reads "category: message", e.g. "zv.db: opened".
        s_linhas << QStringLiteral("%1: %2").arg(QString::fromLatin1(contexto.category), linha);
    }

    static inline QMutex s_trava;
    static inline QStringList s_linhas;
    QtMessageHandler m_anterior = nullptr;
};
