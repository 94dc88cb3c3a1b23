// A template (.fr3, our XML format) loaded and prepared with the label printing's datasets and variables, as
// the label windows do; what it prepares is saved and opened again, since whatever prepare() makes must open
// ("Salvar", then "Abrir"). A refusal (ReportError, TemplateError) is an answer; a prepared report that
// cannot be saved or opened again, and anything else that ends the run (a sanitizer's finding, another
// exception, a time or memory limit of scripts/fuzz), is a finding.
#include "FuzzSupport.h"

#include "platform/report/PreparedReport.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"

#include <QByteArray>
#include <QDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::startApplication();
    fuzz::pictureDir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    report::Report report;
    try {
        report.loadFromXml(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)),
                           fuzz::pictureDir(), QStringLiteral("fuzz.fr3"));
        fuzz::setLabelData(report);
        report.prepare();
    } catch (const report::ReportError &e) {
        fuzz::refused(e);
        return 0;
    }
    const report::PreparedReport &prepared = report.prepared();
    const QString path = QDir(fuzz::scratchDir()).filePath(QStringLiteral("prepared.zvrp"));
    try {
        prepared.save(path);
        if (report::PreparedReport::load(path).pages.size() != prepared.pages.size())
            qFatal("fuzz: the prepared report opened again with another count of pages");
    } catch (const report::ReportError &e) {
        qFatal("fuzz: what prepare() made does not save and open again: %s", e.what());
    }
    return 0;
}
