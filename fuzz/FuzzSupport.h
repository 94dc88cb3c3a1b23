#pragma once

#include "platform/report/Report.h"

#include <QString>

#include <exception>

// What the fuzz targets share: the application they run under, a folder for their files, and the data a label
// prints.
namespace fuzz
{

// The application of the process (offscreen unless QT_QPA_PLATFORM says otherwise), made once.
void startApplication();

// A folder of this process, in TMPDIR, for the files a target writes and reads back (scripts/fuzz points
// TMPDIR into memory and removes it after the run: a crash leaves the folder behind).
QString scratchDir();

// A folder holding the pictures a template may name: logo.png, logo.jpg, logo.bmp and logo.ppm (small).
QString pictureDir();

// The datasets under the names the label printing registers (FRDBRotulos, FRDBNutrientes, FRDBCadFabr,
// FRDBProdutos, FRDBFiliais), with a few rows of every kind of value, and the label's variables. Any field
// name is answered (by one of the dataset's fields), so that a template with a changed name still prints.
void setLabelData(report::Report &report);

// Says why an input was refused, on standard error, when ZV_FUZZ_VERBOSE is set (to see what a seed reaches).
void refused(const std::exception &e);

// Writes `bytes` to `path`, made anew; false when it cannot.
bool writeFile(const QString &path, const QByteArray &bytes);

} // namespace fuzz
