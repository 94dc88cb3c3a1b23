#pragma once

#include "platform/rtl/Exception.h"

namespace report
{

// An error of the report engine: an unknown name or a syntax error in an expression, a band without
// its dataset, a file that cannot be written. The text names the object or file concerned.
class ReportError : public rtl::Exception
{
public:
    using rtl::Exception::Exception;
};

// A template that cannot be loaded; the text names the file and, for XML errors, the line and column.
class TemplateError : public ReportError
{
public:
    TemplateError(const QString &message, QString fileName, qint64 line = 0, qint64 column = 0)
        : ReportError(message), m_fileName(std::move(fileName)), m_line(line), m_column(column)
    {
    }

    const QString &fileName() const { return m_fileName; }
    qint64 line() const { return m_line; }
    qint64 column() const { return m_column; }

private:
    QString m_fileName;
    qint64 m_line;
    qint64 m_column;
};

} // namespace report
