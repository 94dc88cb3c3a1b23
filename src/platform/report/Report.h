#pragma once

#include "platform/report/DataSource.h"
#include "platform/report/Expression.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportObjects.h"

#include <QHash>
#include <QVariant>

#include <memory>

namespace db
{
class DataSet;
}

namespace report
{

// A band report: a page definition (built in code through page(), or loaded from a template file),
// datasets registered by user name, variables, and the pages that prepare() makes from them.
//
//     report::Report r;
//     r.loadFromFile(dir + "/RL_EF0301.fr3");
//     r.setDataSet("FRDBRotulos", &sdsRotulos);
//     r.setVariable("CNPJ", cnpj);
//     r.prepare();
//     report::showPreview(r, this); // platform/report/widgets/PreviewDialog.h
class Report : public ExpressionScope
{
public:
    Report();
    ~Report() override;
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    // The template file the definition was loaded from (named in expression errors); empty when built in
    // code.
    const QString &templateFile() const { return m_templateFile; }

    Page &page() { return m_page; }
    const Page &page() const { return m_page; }

    // Empties the definition, the variables and the prepared pages; registered datasets stay.
    void clear();

    // Replaces the definition with a template (our XML format, whatever the file's extension).
    // Raises TemplateError naming the file (and line and column for XML errors).
    void loadFromFile(const QString &path);
    // The same from memory; pictures are looked up in `baseDir` (none allowed when it is empty).
    void loadFromXml(const QByteArray &xml, const QString &baseDir = {}, const QString &fileName = {});

    // Datasets by user name (not case-sensitive). The raw-pointer form does not take ownership;
    // a null source removes the name.
    void setDataSource(const QString &name, DataSource *source);
    void setDataSource(const QString &name, std::shared_ptr<DataSource> source);
    DataSource *dataSource(const QString &name) const override;
    // A data-layer dataset under a user name; it must outlive the report's use of it.
    void setDataSet(const QString &name, db::DataSet *dataSet);

    // Variables are plain values, printed as they are (never evaluated).
    void setVariable(const QString &name, const QVariant &value);
    const QVariant *variable(const QString &name) const override;
    void clearVariables() { m_variables.clear(); }

    // Lays the report out into pages, replacing the pages of an earlier run. Raises ReportError for
    // unknown names and syntax errors in expressions and for bands without their dataset; an expression
    // error in an object of a template raises TemplateError naming the template, line and column. A page
    // that passes the bounds of ReportLimits.h (its data can make it draw more than its template) is refused
    // the same way, naming the page; a report whose saved file would pass kMaxPreparedBytes is refused as
    // soon as its pages do, with the reason save() gives.
    const PreparedReport &prepare();
    const PreparedReport &prepared() const { return m_prepared; }

private:
    struct Source {
        QString name;
        DataSource *source = nullptr;
        std::shared_ptr<DataSource> owned;
    };

    QString m_name;
    QString m_templateFile;
    Page m_page;
    QHash<QString, Source> m_sources;     // key: lower-case name
    QHash<QString, QVariant> m_variables; // key: lower-case name
    PreparedReport m_prepared;
};

} // namespace report
