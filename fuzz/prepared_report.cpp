// A saved prepared report (.zvrp) opened as "Abrir" opens it, its first page drawn as the preview draws it at
// 100 % (96 dpi) and exported to PDF. A refusal (ReportError) is an answer; anything else that ends the run
// (a sanitizer's finding, another exception, a time or memory limit of scripts/fuzz) is a finding.
#include "FuzzSupport.h"

#include "platform/report/PreparedReport.h"
#include "platform/report/Renderer.h"
#include "platform/report/ReportError.h"

#include <QByteArray>
#include <QDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QDir dir(fuzz::scratchDir());
    const QString path = dir.filePath(QStringLiteral("in.zvrp"));
    if (!fuzz::writeFile(path, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))))
        qFatal("fuzz: cannot write %s", qPrintable(path));
    try {
        report::PreparedReport loaded = report::PreparedReport::load(path);
        if (loaded.pages.empty())
            return 0;
        report::renderPage(loaded.pages.front(), 96);
        report::PreparedReport first;
        first.name = loaded.name;
        first.pages.push_back(std::move(loaded.pages.front()));
        report::exportPdf(first, dir.filePath(QStringLiteral("out.pdf")));
    } catch (const report::ReportError &e) {
        fuzz::refused(e);
    }
    return 0;
}
