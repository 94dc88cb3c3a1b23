#pragma once

#include "platform/report/ReportObjects.h"

#include <QByteArray>
#include <QString>

namespace report
{

constexpr int kTemplateVersion = 1;

// Reads a template (the XML format of docs/report-templates.md) into a page definition. `name`
// receives the report's name (its "name" attribute, else the file's base name). Raises
// TemplateError naming the file, with line and column for XML and content errors.
Page readTemplateFile(const QString &path, QString *name);
Page readTemplate(const QByteArray &xml, const QString &baseDir, const QString &fileName, QString *name);

// How errors name a template read from memory: its file name, or "(modelo)" without one.
QString templateDisplayName(const QString &fileName);

} // namespace report
